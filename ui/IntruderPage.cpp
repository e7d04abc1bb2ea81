// The Intruder page: one intruder slot's type and airline, its encounter geometry on two dials
// and a slider, when the closest point will occur (and the speed that makes it occur at a
// chosen time), its options and buttons, and its live status. Every value is read from its
// dataref each frame and written the moment a widget changes it; the engine respawns the
// intruder on the new settings in its next frame. Nothing here allocates in steady frames.
#include "TCASStatusWindow.h"

#include "DataRefText.h"
#include "EncounterPreview.h"
#include "IntruderPageMemo.h"
#include "PageStyle.h"
#include "StatusWidgets.h"
#include "XPlaneImGui.h"

#include "imgui.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace EncounterPreview;

// Draws the page for one slot by copying its dataref elements into locals, letting widgets edit
// those, and writing back whatever changed. Later steps use the edited locals, so a dial moved at
// the top already counts in the encounter time, the speed and the extension limit further down.
// Time to encounter is never stored: it is predicted from the geometry and speed, and dragging it
// solves for a new speed. The status table at the end only reads. Formatted texts and the time
// range live in a memo that outlasts the frame.
constexpr float kMetresPerFoot = 0.3048f;
// These limits bound the speed slider, the solver and the final clamp. The help text for the
// extension names 100 and 550 kt in words, so it has to change with them.
constexpr float kLowestSpeedKt = 100.0f;
constexpr float kHighestSpeedKt = 550.0f;
constexpr float kDialSize = 160.0f;
constexpr float kAltitudeSliderWidth = 40.0f;
constexpr float kGutter = 32.0f;
// Values of the sense dataref that the status table puts into words; any other value reads "None".
constexpr int kRaClimb = 1;
constexpr int kRaDescend = 2;

constexpr const char* kInitialPositionHelp =
    "Range is the initial distance between you and the intruder. Bearing defines at which relative bearing you "
    "will meet the intruder.";
constexpr const char* kFinalPositionHelp =
    "Where the intruder passes you at its closest point: the dial sets how far to the side (and in which "
    "direction), the slider sets how far above or below.";
constexpr const char* kTimeHelp =
    "How long from now this encounter's closest point will actually occur. Drag to change it directly -- doing so "
    "sets the Intruder ground speed below to whatever achieves it, instead of the other way around.";
constexpr const char* kTaOnlyHelp =
    "This intruder never reaches a Resolution Advisory. Instead, once it's halfway from the Traffic Advisory to "
    "where the RA would fire, it climbs or descends away (complementary sense, like a real RA) at double the RA "
    "V/S rate configured on the General page.";
constexpr const char* kExtendHelp =
    "Stretches the gap between this intruder's TCAS Traffic Advisory and Resolution Advisory (natively ~10-15s "
    "depending on altitude) up to this many seconds, by deliberately slowing the intruder's closure rate while the "
    "TA is active -- giving the pilot more time to react before the RA fires. OFF = native timing. Capped so the "
    "intruder is never asked to fly slower than 100 kt or faster than 550 kt to achieve it.";
constexpr const char* kCollisionLikely = "Collision likely";

// The value in the format, or "n/a" when there is none.
const char* Format(IntruderPageMemo::Cell& text, bool has, const char* format, float value)
{
    // Without a value the cell is left alone and a literal is returned. With one, the text comes
    // from the cell, so each value needs a cell of its own until the table has been drawn.
    return has ? text.format(format, value) : "n/a";
}

// An int array element as a check box; writes 1 or 0 when it is toggled.
void FlagCheckbox(const char* label, DataRef<std::vector<int>>& array, int slot)
{
    // Any nonzero element counts as ticked and stays as it is until the user toggles the box.
    bool on = array.getAt(slot) != 0;
    if (XPlaneImGui::StyledCheckbox(label, &on)) array.setAt(slot, on ? 1 : 0);
}

// Lowest and highest speed the page sets.
float SpeedWithinRange(float speedKt)
{
    // A solved speed of 620 becomes 550, and one of 80 becomes 100.
    return std::clamp(speedKt, kLowestSpeedKt, kHighestSpeedKt);
}

}  // namespace

void TCASStatusWindow::drawIntruderPage(int slot)
{
    // The range test comes first because the two lookups after it index arrays with the slot. A
    // slot out of range, or without its type or airline dataref, draws nothing.
    if (slot < 0 || slot >= kStringSlots || !intruderType_[slot] || !intruderAirline_[slot]) return;

    // One memo serves whichever slot is on show, so nothing kept in it may be taken as belonging
    // to a particular intruder.
    IntruderPageMemo& memo = *intruderPageMemo_;

    // Header: which intruder, and its model.
    ImGui::TextUnformatted(kIntruderNames[std::size_t(slot)]);
    // The second argument is the gap in pixels; -1, used further on, means the style's normal
    // spacing.
    ImGui::SameLine(0.0f, 24.0f);
    ImGui::TextUnformatted("Type");
    ImGui::SameLine(0.0f, -1.0f);
    ImGui::SetNextItemWidth(90.0f);
    StringDataRefCombo("##Type", *intruderType_[slot], types_, nullptr);
    {
        // The airlines of the type as it reads now, after a pick in this frame.
        const DataRefText type(*intruderType_[slot]);
        const AirlineList& airlines = airlinesOf(type.c_str());
        ImGui::SameLine(0.0f, 16.0f);
        ImGui::TextUnformatted("Airline");
        ImGui::SameLine(0.0f, -1.0f);
        ImGui::SetNextItemWidth(130.0f);
        StringDataRefCombo("##Airline", *intruderAirline_[slot], airlines, "(any)");
    }
    ImGui::Separator();

    // Read once, ahead of the widgets. The dials and sliders change these copies, and the
    // calculations below rely on seeing the changed values rather than the stored ones.
    float bearing = bearingDeg_.getAt(slot);
    float range = distanceNm_.getAt(slot);
    float altitudeOffset = altitudeOffsetFt_.getAt(slot);
    float speed = speedKt_.getAt(slot);
    float offsetDirection = lateralOffsetDirDeg_.getAt(slot);
    float offset = lateralOffsetFt_.getAt(slot);

    ImGui::BeginChild("##IntruderConfigFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags, ImGuiWindowFlags_None);
    // A snapshot for the buttons at the bottom: after a click, they switch between activate and
    // deactivate in the next frame.
    const int enabled = enabled_.getAt(slot);
    const bool detect = collisionDetectionEnabled_.getAt(slot) != 0;

    const float countdown = unreachableCountdownSec_.getAt(slot);
    // A negative countdown means there is nothing to announce; zero still shows the warning.
    if (countdown >= 0.0f) {
        ImGui::TextColored(PageStyle::kWarningRed, "%s",
                           memo.countdown.format("Cannot reach the configured encounter -- discarding in %.0fs",
                                                  countdown));
        ImGui::Spacing();
    }

    // Worked out before the dials because they draw its result. A drag in this frame therefore
    // moves the warning and the marked region one frame later.
    const CollisionPreview collision = PreviewCollision(detect, altitudeOffset, offsetDirection, offset,
                                                        collisionHorizontalFt_.get(), collisionVerticalFt_.get());

    const float width = ImGui::GetContentRegionAvail().x;
    // Cell padding would add to the fixed column widths below and push the table past the frame.
    // The matching pop stands outside the if, since this push happens even when the table is not
    // drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0.0f, 0.0f));
    if (ImGui::BeginTable("##IntruderDialsTable", 3, ImGuiTableFlags_SizingFixedFit)) {
        // Three equal parts and two gutters fill the width: 664 gives (664 - 64) / 3 = 200, the
        // last table column takes two parts and a gutter, 432, and 200 + 32 + 432 is 664 again.
        // The floor of 1 keeps the widths positive in a very narrow window.
        const float column = std::max((width - 2.0f * kGutter) / 3.0f, 1.0f);
        ImGui::TableSetupColumn("##BearingRangeCol", ImGuiTableColumnFlags_WidthFixed, column);
        ImGui::TableSetupColumn("##DialGutter", ImGuiTableColumnFlags_WidthFixed, kGutter);
        ImGui::TableSetupColumn("##OffsetCol", ImGuiTableColumnFlags_WidthFixed, 2.0f * column + kGutter);

        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted("Initial position");
        HelpMarker(kInitialPositionHelp);
        ImGui::TableSetColumnIndex(2);
        const float finalX = ImGui::GetCursorPosX();
        ImGui::TextUnformatted("Final position");
        HelpMarker(kFinalPositionHelp);
        if (collision.likely) {
            const float textWidth = ImGui::CalcTextSize(kCollisionLikely).x;
            ImGui::SameLine(0.0f, -1.0f);
            // Centres the warning over the last column, whose middle lies one part and half a
            // gutter (16) from its left edge. With a part of 200 and a text 100 wide it starts at
            // 200 + 16 - 50 = 166. The cursor position after the heading is the lower bound, so
            // the two never overlap.
            ImGui::SetCursorPosX(std::max(finalX + column + 16.0f - textWidth * 0.5f, ImGui::GetCursorPosX()));
            ImGui::TextColored(PageStyle::kWarningRed, "%s", kCollisionLikely);
        }

        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        // Centres the dial in its part: (200 - 160) / 2 = 20. A part narrower than the dial gives
        // no padding instead of a negative one.
        const float dialPad = std::max((column - kDialSize) * 0.5f, 0.0f);
        const float bearingX = ImGui::GetCursorPosX();
        // Grouped so that the dial and its two lines of text count as a single item, whose size is
        // taken after the group ends.
        ImGui::BeginGroup();
        ImGui::SetCursorPosX(bearingX + dialPad);
        if (PolarDial("##BearingRange", &bearing, &range, false, {}, 10.0f, 50.0f, 10.0f)) {
            // One drag can change both angle and distance, so both are written.
            bearingDeg_.setAt(slot, bearing);
            distanceNm_.setAt(slot, range);
        }
        ImGui::SetCursorPosX(bearingX);
        // Formatted after the dial, so the text shows the value just dragged.
        ImGui::TextUnformatted(memo.bearing.format("Bearing: %.0f deg", bearing));
        ImGui::TextUnformatted(memo.range.format("Range: %.1f nm", range));
        ImGui::EndGroup();
        // Must directly follow the end of the group. Its height is passed to the altitude slider,
        // which then matches the dial and the text below it.
        const ImVec2 dialGroup = ImGui::GetItemRectSize();

        ImGui::TableSetColumnIndex(2);
        const float offsetX = ImGui::GetCursorPosX();
        ImGui::BeginGroup();
        ImGui::SetCursorPosX(offsetX + dialPad);
        if (PolarDial("##LateralOffset", &offsetDirection, &offset, collision.likely, collision.region(), 0.0f,
                      1000.0f, 200.0f)) {
            lateralOffsetDirDeg_.setAt(slot, offsetDirection);
            lateralOffsetFt_.setAt(slot, offset);
        }
        ImGui::SetCursorPosX(offsetX);
        ImGui::TextUnformatted(memo.direction.format("Direction: %.0f deg", offsetDirection));
        ImGui::TextUnformatted(memo.offset.format("Offset: %.0f ft", offset));
        ImGui::EndGroup();
        ImGui::SameLine(0.0f, kGutter);
        const float altitudeX = ImGui::GetCursorPosX();
        ImGui::BeginGroup();
        ImGui::SetCursorPosX(altitudeX + std::max((column - kAltitudeSliderWidth) * 0.5f, 0.0f));
        if (AltitudeOffsetSlider("##AltitudeOffset", &altitudeOffset, collision.likely, dialGroup.y,
                                 memo.altitudeOffset))
            altitudeOffsetFt_.setAt(slot, altitudeOffset);
        ImGui::EndGroup();
        // Belongs inside the if: ImGui allows this call only when BeginTable returned true,
        // whereas a child window is ended whatever its begin returned.
        ImGui::EndTable();
    }
    ImGui::PopStyleVar(1);

    // When the closest point will occur, from the settings as they are after the dials.
    const float elevationFt = ownElevation_.get() / kMetresPerFoot;
    float extendSec = taToRaExtendSec_.getAt(slot);
    // The elevation was turned from metres into feet just above: 3048 m / 0.3048 = 10000 ft. The
    // extension used here is the stored one, before the limit further down is applied.
    const Timing timing = TimingAt(elevationFt, extendSec);
    const OwnAircraft own{ownTruePsi_.get(), ownHpath_.get(), ownGroundSpeed_.get()};
    const Geometry geometry{bearing, range, offsetDirection, offset};
    // The speed is not among the inputs, so the ends of the time slider stay put while only the
    // speed changes.
    const TimeRange& times = memo.encounterTimes.at(geometry, own, timing);
    // Rounded to whole seconds to suit the slider: a prediction of 95.6 s shows as 96.
    float encounterSec = std::round(PredictEncounterTime(geometry, own, speed, timing));
    ImGui::TextUnformatted("Time to encounter");
    HelpMarker(kTimeHelp);
    ImGui::SameLine(0.0f, -1.0f);
    if (SnapSlider("##TimeToEncounter", &encounterSec, "s", nullptr, times.minimumSec, times.maximumSec, 1.0f,
                   ImGui::GetContentRegionAvail().x, memo.encounterTime)) {
        // The reverse of the prediction above: the wanted time goes in and a speed comes out. Only
        // the speed is stored, so the next frame predicts the time again from it, and a clamped
        // speed shows the time it really gives.
        speed = SpeedWithinRange(SolveSpeedForEncounterTime(encounterSec, geometry, own, kLowestSpeedKt,
                                                            kHighestSpeedKt, timing));
        speedKt_.setAt(slot, speed);
    }
    ImGui::TextUnformatted("Intruder ground speed");
    ImGui::SameLine(0.0f, -1.0f);
    // The local speed already holds a value solved above, so both sliders agree in the frame of a
    // time drag. A drag here reaches the time slider, drawn earlier, in the next frame.
    if (SnapSlider("##IntruderGroundSpeed", &speed, "kt", nullptr, kLowestSpeedKt, kHighestSpeedKt, 1.0f,
                   ImGui::GetContentRegionAvail().x, memo.speed))
        speedKt_.setAt(slot, speed);

    FlagCheckbox("React to RA (climb/descend on its own RA)", raReactionEnabled_, slot);
    FlagCheckbox("TA only (climb/descend before RA)", taOnly_, slot);
    HelpMarker(kTaOnlyHelp);

    // A stored extension the intruder cannot fly at its speed is lowered at once.
    const float maximumSec = ExtensionMaximumSec(TcasSensitivityTable::rowFor(elevationFt), speed);
    // Comes after both sliders that can change the speed, so the limit fits the speed just set.
    // With 20 s stored and a limit of 12, 12 is written even if nobody touched the page. The old
    // value is not remembered: a higher limit later does not bring 20 back.
    if (extendSec > maximumSec) {
        extendSec = maximumSec;
        taToRaExtendSec_.setAt(slot, extendSec);
    }
    ImGui::TextUnformatted("Extend TA to RA");
    HelpMarker(kExtendHelp);
    ImGui::SameLine(0.0f, -1.0f);
    if (SnapSlider("##TaToRaExtend", &extendSec, "s", "OFF", 0.0f, maximumSec, 1.0f, ImGui::GetContentRegionAvail().x,
                   memo.extension))
        taToRaExtendSec_.setAt(slot, extendSec);

    FlagCheckbox("Detect collision", collisionDetectionEnabled_, slot);

    ImGui::Spacing();
    if (enabled != 0) {
        // The page only raises the request and does not lower it again.
        if (PageStyle::ColouredButton("Reposition intruder", PageStyle::kBlueButton))
            repositionRequested_.setAt(slot, 1);
        ImGui::SameLine(0.0f, -1.0f);
        if (PageStyle::ColouredButton("Deactivate intruder", PageStyle::kRedButton)) enabled_.setAt(slot, 0);
    } else if (PageStyle::ColouredButton("Activate intruder", PageStyle::kGreenButton)) {
        enabled_.setAt(slot, 1);
    }
    ImGui::EndChild();

    // Live status of the encounter, red while the intruder's RA is active.
    ImGui::BeginChild("##IntruderStatusFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags, ImGuiWindowFlags_None);
    ImGui::TextUnformatted("Status");
    const ImVec4 normal = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    const ImVec4 dim = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    const bool raActive = raActive_.getAt(slot) != 0;
    const ImVec4 alert = raActive ? PageStyle::kWarningRed : normal;
    const float rangeNm = rangeNm_.getAt(slot);
    const float timeSec = timeToCpaSec_.getAt(slot);
    const int fleeing = taOnlyFleeing_.getAt(slot);

    std::array<IntruderPageMemo::Cell, 4>& status = memo.status;
    std::array<StatusItem, 5> items{};
    // A negative range or time stands for "no value", while zero is a real reading. The speed has
    // no such mark of its own and goes by the range.
    const bool ranged = !(rangeNm < 0.0f);
    const bool timed = !(timeSec < 0.0f);
    items[0] = {"Range", Format(status[0], ranged, "%.1f nm", rangeNm), ranged ? alert : dim};
    // Shown in every case, even when range and time read "n/a".
    items[1] = {"Vertical Separation", Format(status[1], true, "%.0f ft", verticalSepFt_.getAt(slot)), alert};
    items[2] = {"Time to Encounter", Format(status[2], timed, "%.0f s", timeSec), timed ? alert : dim};
    items[3] = {"Speed", Format(status[3], ranged, "%.0f kt", groundSpeedKt_.getAt(slot)), ranged ? normal : dim};
    // Fleeing takes precedence over the advisory row: 1 reads "Climb" and any other nonzero value
    // "Descend".
    if (fleeing != 0) {
        items[4] = {"Fleeing (TA only)", fleeing == 1 ? "Climb" : "Descend", PageStyle::kWarningRed};
    } else if (raReactionEnabled_.getAt(slot) != 0) {
        // The sense is named whenever reacting to an RA is switched on, but turns red only while
        // the RA is active.
        const int sense = raSense_.getAt(slot);
        const char* text = sense == kRaClimb ? "Climb" : sense == kRaDescend ? "Descend" : "None";
        items[4] = {"Resolution Advisory", text, raActive ? PageStyle::kWarningRed : dim};
    } else {
        items[4] = {"Resolution Advisory", "n/a", dim};
    }
    // The fifth item uses literals, which is why four cells are enough for five rows.
    StatusTable("##IntruderStatusTable", items);
    ImGui::EndChild();
}
