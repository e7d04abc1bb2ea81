// The status window's Fighter page: the intercept fighter's type and airline, its hold
// position and altitude offset, the activate / reposition / rock wings / deactivate buttons
// and its live status.
#include "TCASStatusWindow.h"

#include "PageStyle.h"
#include "StatusWidgets.h"

#include "imgui.h"

#include <array>
#include <cstdio>

namespace {

// Drawn by the HelpMarker beside the "Hold position" heading.
constexpr char kHoldPositionHelp[] =
    "Direction and distance (relative to your track) the fighter holds position at, and how far above or below "
    "you it flies there. Spawns behind you at a range that takes about 30s to close; TCAS is off for it, so it "
    "won't trigger an RA.";

// The activation floor the page shows; the engine applies its own (with its own conversions).
constexpr float kFloorSpeedKt = 150.0f;
// Both limits are inclusive and are compared in knots and feet, after the datarefs' metric values
// have been converted.
constexpr float kFloorHeightFt = 200.0f;
constexpr float kMetresPerSecondPerKnot = 0.5144445f;
constexpr float kFeetPerMetre = 3.28084f;

// Doubles as an index into kPhaseLabels, where entry 1 is "Holding". Reordering the phases means
// changing both, or "Rock wings" unlocks in the wrong phase.
constexpr int kHoldingPhase = 1;
constexpr std::array<const char*, 4> kPhaseLabels = {"Approaching", "Holding", "Advancing", "Breaking"};

// The range check comes before the lookup, so a phase such as -1 or 4 yields "n/a" instead of
// reading outside the array.
const char* PhaseLabel(int phase)
{
    return phase >= 0 && phase < static_cast<int>(kPhaseLabels.size()) ? kPhaseLabels[phase] : "n/a";
}

// Sizes the labels, the items and their text buffers together. The item numbers used at the end of
// drawFighterPage are positions in kStatusLabels: 0 is Range, 5 is Phase.
constexpr int kStatusItems = 6;
constexpr std::size_t kStatusTextSize = 32;
constexpr std::array<const char*, kStatusItems> kStatusLabels = {"Range",   "Vertical Separation", "Time to Encounter",
                                                                 "Heading", "Speed",               "Phase"};

}  // namespace

// Redrawn from the datarefs every frame. Widgets edit local copies, and a dataref is written only
// when its widget reports a change.
void TCASStatusWindow::drawFighterPage()
{
    ImGui::TextUnformatted("Fighter Intercept");
    ImGui::SameLine(0.0f, 24.0f);
    ImGui::TextUnformatted("Type");
    ImGui::SameLine(0.0f, -1.0f);
    ImGui::SetNextItemWidth(90.0f);
    StringDataRefCombo("##FighterType", *fighterType_, types_, nullptr);
    // Looked up after the type combo, because the airlines on offer depend on the type chosen
    // there.
    const AirlineList& airlines = airlinesOf(fighterType_->get());
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::TextUnformatted("Airline");
    ImGui::SameLine(0.0f, -1.0f);
    ImGui::SetNextItemWidth(130.0f);
    StringDataRefCombo("##FighterAirline", *fighterAirline_, airlines, "(any)");
    ImGui::Separator();

    float direction = fighterPositionDirDeg_.get();
    float distance = fighterPositionDistanceFt_.get();
    float altitudeOffset = fighterAltitudeOffsetFt_.get();

    ImGui::BeginChild("##FighterConfigFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    // Read once, so a click on Activate or Deactivate swaps the set of buttons in the next frame,
    // not halfway through this one.
    const bool enabled = fighterEnabled_.get() != 0;

    ImGui::TextUnformatted("Hold position");
    HelpMarker(kHoldPositionHelp);

    // Remembers the dial's left edge so that both readouts below it start there.
    const float x0 = ImGui::GetCursorPosX();
    ImGui::BeginGroup();
    if (PolarDial("##FighterPosition", &direction, &distance, false, {}, 0.0f, 1000.0f, 200.0f)) {
        fighterPositionDirDeg_.set(direction);
        fighterPositionDistanceFt_.set(distance);
    }
    ImGui::SetCursorPosX(x0);
    ImGui::Text("Direction: %.0f deg", direction);
    ImGui::SetCursorPosX(x0);
    ImGui::Text("Distance: %.0f ft", distance);
    ImGui::EndGroup();

    // Right after EndGroup the last item is the whole group, so this height covers the dial and
    // both text lines and the slider is made equally tall. It has to be read before another item
    // is submitted.
    const ImVec2 positionSize = ImGui::GetItemRectSize();
    ImGui::SameLine(0.0f, 32.0f);
    ImGui::BeginGroup();
    if (AltitudeOffsetSlider("##FighterAltitudeOffset", &altitudeOffset, false, positionSize.y))
        fighterAltitudeOffsetFt_.set(altitudeOffset);
    ImGui::EndGroup();

    ImGui::Spacing();
    if (enabled) {
        if (PageStyle::ColouredButton("Reposition intercept fighter", PageStyle::kBlueButton))
            fighterRepositionRequested_.set(1);
        ImGui::SameLine(0.0f, -1.0f);
        // Rocking wings is offered only while the fighter holds position; in the other phases the
        // button stays visible but greyed.
        ImGui::BeginDisabled(fighterPhase_.get() != kHoldingPhase);
        if (PageStyle::ColouredButton("Rock wings", PageStyle::kBlueButton))
            fighterRockWingsRequested_.set(1);
        ImGui::EndDisabled();
        ImGui::SameLine(0.0f, -1.0f);
        if (PageStyle::ColouredButton("Deactivate intercept fighter", PageStyle::kRedButton))
            fighterEnabled_.set(0);
    } else {
        // Metres per second to knots and metres to feet: 80 m/s is about 155.5 kt and passes,
        // while 60 m is about 197 ft and fails the 200 ft floor.
        const float speedKt = ownGroundSpeed_.get() / kMetresPerSecondPerKnot;
        const float heightFt = ownYAgl_.get() * kFeetPerMetre;
        // Speed and height must both pass, unless the ignore-gate dataref is nonzero, which
        // overrides both.
        const bool floorMet =
            (speedKt >= kFloorSpeedKt && heightFt >= kFloorHeightFt) || fighterIgnoreGroundGate_.get() != 0;
        if (!floorMet)
            ImGui::TextColored(PageStyle::kWarningRed,
                               "Too slow/low to activate -- requires at least %.0f kt and %.0f ft AGL.",
                               kFloorSpeedKt, kFloorHeightFt);
        ImGui::BeginDisabled(!floorMet);
        if (PageStyle::ColouredButton("Activate intercept fighter", PageStyle::kGreenButton))
            fighterEnabled_.set(1);
        ImGui::EndDisabled();
    }
    ImGui::EndChild();

    ImGui::BeginChild("##FighterStatusFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    ImGui::TextUnformatted("Status");
    const ImVec4 normal = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    const ImVec4 dim = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    std::array<StatusItem, kStatusItems> items;
    // The items hold bare pointers into these buffers, so the buffers must live until StatusTable
    // has drawn them.
    std::array<std::array<char, kStatusTextSize>, kStatusItems> texts{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].label = kStatusLabels[i];
        items[i].text = texts[i].data();
        items[i].colour = normal;
    }
    // Longer text is cut to 31 characters plus the terminator.
    const auto format = [&](int item, const char* pattern, auto value) {
        std::snprintf(texts[item].data(), kStatusTextSize, pattern, value);
    };
    // Points the item at a literal instead of its buffer, so it must not be followed by format for
    // the same item, whose text would go unseen.
    const auto notAvailable = [&](int item) {
        items[item].text = "n/a";
        items[item].colour = dim;
    };
    if (fighterActive_.get() == 0) {
        for (int i = 0; i < kStatusItems; ++i)
            notAvailable(i);
    } else {
        const float range = fighterRangeNm_.get();
        const float timeToCpa = fighterTimeToCpaSec_.get();
        // A negative range means there is none to show: -1 gives "n/a", 0 gives "0.0 nm". Time to
        // encounter follows the same rule. Vertical separation is printed with its sign, since a
        // negative value is meaningful there.
        if (range < 0.0f)
            notAvailable(0);
        else
            format(0, "%.1f nm", range);
        format(1, "%.0f ft", fighterVerticalSepFt_.get());
        if (timeToCpa < 0.0f)
            notAvailable(2);
        else
            format(2, "%.0f s", timeToCpa);
        format(3, "%.0f deg", fighterHeadingDeg_.get());
        format(4, "%.0f kt", fighterSpeedKt_.get());
        items[5].text = PhaseLabel(fighterPhase_.get());
    }
    StatusTable("##FighterStatusTable", items);
    ImGui::EndChild();
}
