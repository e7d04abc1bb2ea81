// The status window's widgets in a bare ImGui frame: what a drag stores, what they draw.
#include "StatusWidgets.h"
#include "WidgetFrame.h"

#include "FakeDataRef.h"
#include "plugin/InProcessTest.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace ui_test {
namespace {

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// GoogleTest finds this overload by argument-dependent lookup, because the case structs live in
// the same namespace. The constraint limits it to types that have a name member, so other values
// keep their usual printing.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Packed the way ImGui does by default, with alpha in the top byte and red in the lowest: here red
// 0xE6 over green and blue 0x4D, opaque. The checks look colours up by their packed value, so
// these three must match what the widgets draw to the bit.
constexpr ImU32 kHighlightRed = 0xFF4D4DE6;
constexpr ImU32 kRegionRed = 0x6E24248C;
constexpr ImU32 kKnobText = 0xFF181414;

// GoogleTest builds a new fixture for each test, so no ImGui state carries over from one case to
// the next. Within a test, the body passed to ui sets origin, which means nothing until the first
// frame has run.
class StatusWidgetsTest : public ::testing::Test {
protected:
    WidgetFrame ui;
    ImVec2 origin;  // where the widget under test began, last frame
};

struct SnapCase {
    const char* name;
    float minimum;
    float maximum;
    float step;
    float share;  // of the slider's width, where the drag ends
    // The raw value is minimum + share * (maximum - minimum), rounded to the nearest multiple of
    // step and then limited to the range.
    float expected;
};

class SnapSliderTest : public StatusWidgetsTest, public testing::WithParamInterface<SnapCase> {};

// Where the knob's centre is drawn: the middle of its shape.
float KnobCentreX(const WidgetFrame& ui) { return ui.extentOf(StyleColour(ImGuiCol_SliderGrab)).centre().x; }

// The ranges are chosen so the dragged-to raw value is exact in single precision.
TEST_P(SnapSliderTest, DragStoresTheSnappedValueWithinTheRange)
{
    const SnapCase& c = GetParam();
    constexpr float kWidth = 256.0f;
    float value = c.minimum;
    int changes = 0;
    const auto body = [&] {
        origin = ImGui::GetCursorScreenPos();
        // The return value is counted rather than kept, because one drag spans several frames and
        // the last of them may report no change.
        if (SnapSlider("##slider", &value, "ft", nullptr, c.minimum, c.maximum, c.step, kWidth)) ++changes;
    };
    // The drag runs along the knob's travel: from where it sits at the minimum to where it
    // sits at the maximum.
    ui.frame(body);
    // The travel is measured from drawn knobs instead of taken as 0 to kWidth: the knob stays
    // inside the slider, so its centre never reaches either edge.
    const float from = KnobCentreX(ui);
    value = c.maximum;
    ui.frame(body);
    const float to = KnobCentreX(ui);
    // NaN also compares unequal to every expected value, so the check below cannot pass on a
    // leftover from the two measuring frames.
    value = std::nanf("");  // whatever the drag stores is a change
    const float y = origin.y + ImGui::GetFrameHeight() * 0.5f;
    // The press lands just inside the left edge, and only the release point decides the result. A
    // share of 1.5 or -0.5 lets go beyond the knob's travel, which must give the maximum or the
    // minimum.
    ui.drag(ImVec2(origin.x + 1.0f, y), ImVec2(from + (to - from) * c.share, y), body);
    EXPECT_EQ(value, c.expected);
    EXPECT_GE(changes, 1);
}

// HalfUp: 1 + 0.5 * 2048 = 1025, which is 20.5 steps of 50, so 21 steps or 1050.
// HalfDownAwayFromZero mirrors it: -1025 becomes -1050, not -1000. In
// SnappedBeyondTheEndIsLimited, 1030 is 20.6 steps and would snap to 1050, outside the range, so
// the limit has to be applied after the snapping.
INSTANTIATE_TEST_SUITE_P(Cases, SnapSliderTest,
                         testing::Values(SnapCase{"HalfUp", 1.0f, 2049.0f, 50.0f, 0.5f, 1050.0f},
                                         SnapCase{"HalfDownAwayFromZero", -2049.0f, -1.0f, 50.0f, 0.5f, -1050.0f},
                                         SnapCase{"SnappedBeyondTheEndIsLimited", 0.0f, 1030.0f, 50.0f, 1.0f, 1030.0f},
                                         SnapCase{"PastTheRightEnd", 0.0f, 14.0f, 1.0f, 1.5f, 14.0f},
                                         SnapCase{"PastTheLeftEnd", 3.0f, 14.0f, 1.0f, -0.5f, 3.0f},
                                         SnapCase{"WholeSeconds", 0.0f, 64.0f, 1.0f, 0.25f, 16.0f}),
                         CaseName());

struct LabelCase {
    const char* name;
    float value;
    // With nullptr a zero is shown as a number with its unit, like any other value.
    const char* zeroLabel;
    const char* shown;
};

class SnapSliderLabelTest : public StatusWidgetsTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(SnapSliderLabelTest, KnobShowsTheValueOrTheZeroLabel)
{
    const LabelCase& c = GetParam();
    float value = c.value;
    ui.frame([&] { SnapSlider("##slider", &value, "s", c.zeroLabel, 0.0f, 60.0f, 1.0f, 300.0f); });
    // Drawn text is compared without spaces, so "12 s" in the table is matched as "12s".
    EXPECT_EQ(ui.drawnText(kKnobText), WithoutSpaces(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapSliderLabelTest,
                         testing::Values(LabelCase{"ZeroLabelAtZero", 0.0f, "OFF", "OFF"},
                                         LabelCase{"ValueAwayFromZero", 12.0f, "OFF", "12 s"},
                                         LabelCase{"ZeroWithoutLabel", 0.0f, nullptr, "0 s"},
                                         LabelCase{"RoundedToWhole", 7.6f, nullptr, "8 s"}),
                         CaseName());

struct KnobCase {
    const char* name;
    float minimum;
    float maximum;
    float value;
    const char* unit;
    const char* zeroLabel;
    // Written as a reader sees it; the spaces are taken out before comparing.
    const char* shown;
};

class SnapSliderKnobTest : public StatusWidgetsTest, public testing::WithParamInterface<KnobCase> {};

// A knob reaching out of its slider covers what stands beside it (its label, a "(?)") or is
// cut off by the frame around it.
TEST_P(SnapSliderKnobTest, KnobAtEitherEndStaysWithinTheSliderWithItsTextWhole)
{
    const KnobCase& c = GetParam();
    constexpr float kWidth = 300.0f;
    float value = c.value;
    ui.frame([&] {
        origin = ImGui::GetCursorScreenPos();
        SnapSlider("##slider", &value, c.unit, c.zeroLabel, c.minimum, c.maximum, 1.0f, kWidth);
    });
    const WidgetFrame::Extent knob = ui.extentOf(StyleColour(ImGuiCol_SliderGrab));
    // Stops here if no knob was drawn, since the bounds below say nothing about an empty extent.
    ASSERT_FALSE(knob.empty());
    EXPECT_GE(knob.min.x, origin.x);
    EXPECT_LE(knob.max.x, origin.x + kWidth);
    EXPECT_GE(knob.min.y, origin.y);
    EXPECT_LE(knob.max.y, origin.y + ImGui::GetFrameHeight());
    EXPECT_EQ(ui.drawnText(kKnobText), WithoutSpaces(c.shown));
    // Drawing alone must not write to the value. BeyondTheRange passes 1000 to a 0 to 14 slider:
    // the knob sits at the right end and reads "1000 s", and the variable still holds 1000.
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapSliderKnobTest,
                         testing::Values(KnobCase{"TimeAtItsShortest", 45.0f, 134.0f, 45.0f, "s", nullptr, "45 s"},
                                         KnobCase{"TimeAtItsLongest", 45.0f, 134.0f, 134.0f, "s", nullptr, "134 s"},
                                         KnobCase{"ExtensionOff", 0.0f, 14.0f, 0.0f, "s", "OFF", "OFF"},
                                         KnobCase{"ExtensionAtItsCap", 0.0f, 14.0f, 14.0f, "s", "OFF", "14 s"},
                                         KnobCase{"SpeedAtItsLowest", 100.0f, 550.0f, 100.0f, "kt", nullptr, "100 kt"},
                                         KnobCase{"SpeedAtItsHighest", 100.0f, 550.0f, 550.0f, "kt", nullptr, "550 kt"},
                                         KnobCase{"RateAtItsTop", 0.0f, 2000.0f, 2000.0f, "fpm", nullptr, "2000 fpm"},
                                         // Wider than the labels at the ends, at the right end.
                                         KnobCase{"BeyondTheRange", 0.0f, 14.0f, 1000.0f, "s", "OFF", "1000 s"}),
                         CaseName());

// Minimum equals maximum and both step and width are zero, so a plain division by the range or the
// step would have a zero divisor. The NaN value additionally has no position on the track and
// cannot be rounded to a whole number.
TEST_F(StatusWidgetsTest, SnapSliderWithoutDragNeitherChangesNorFailsOnAnEmptyRange)
{
    float value = std::nanf("");
    bool changed = false;
    ui.frame([&] { changed = SnapSlider("##slider", &value, "s", "OFF", 5.0f, 5.0f, 0.0f, 0.0f); });
    EXPECT_FALSE(changed);
    // An equality check would fail even on an untouched value, as NaN is not equal to itself.
    EXPECT_TRUE(std::isnan(value));
}

// The dial is 160 px with its centre 80 px in; distances grow outwards to the rim.
struct DialCase {
    const char* name;
    ImVec2 to;  // relative to the centre
    // Degrees clockwise from straight up. Screen y grows downwards, so a negative y offset points
    // up, to 0.
    float direction;
    // Pixels from the centre / 80 * 50, limited to 10..50: 40 px gives 25, 64 px gives 40, 120 px
    // would give 75 and is held at 50, and 8 px would give 5 and is raised to 10.
    float distance;
};

class PolarDialTest : public StatusWidgetsTest, public testing::WithParamInterface<DialCase> {};

TEST_P(PolarDialTest, DragSetsDirectionAndDistance)
{
    const DialCase& c = GetParam();
    // Neither start value is one a drag should produce, so an ignored drag shows up. Only the case
    // over the centre expects 123 back.
    float direction = 123.0f;
    float distance = 30.0f;
    const auto body = [&] {
        origin = ImGui::GetCursorScreenPos();
        PolarDial("##dial", &direction, &distance, false, {}, 10.0f, 50.0f, 10.0f);
    };
    // Needed before the drag, as the centre is worked out from the origin this frame records.
    ui.frame(body);
    const ImVec2 centre(origin.x + 80.0f, origin.y + 80.0f);
    // Pressed where the drag ends (a press at the centre must not turn the needle either), or
    // on the way there when that is beyond the dial.
    const float reach = std::sqrt(c.to.x * c.to.x + c.to.y * c.to.y);
    // Shortens the offset to 60 px where it is longer: for 120 px the factor is 0.5, so the press
    // is 60 px left of the centre, inside the dial. A reach of 0 takes the other branch and is
    // never divided by.
    const float inside = reach > 60.0f ? 60.0f / reach : 1.0f;
    ui.drag(ImVec2(centre.x + c.to.x * inside, centre.y + c.to.y * inside), ImVec2(centre.x + c.to.x, centre.y + c.to.y),
            body);
    EXPECT_NEAR(direction, c.direction, 1e-3f);
    EXPECT_NEAR(distance, c.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolarDialTest,
                         testing::Values(DialCase{"Right", {40.0f, 0.0f}, 90.0f, 25.0f},
                                         DialCase{"Up", {0.0f, -64.0f}, 0.0f, 40.0f},
                                         DialCase{"LeftBeyondTheRim", {-120.0f, 0.0f}, 270.0f, 50.0f},
                                         DialCase{"DownInsideTheMinimum", {0.0f, 8.0f}, 180.0f, 10.0f},
                                         // Over the centre the direction stays what it was.
                                         DialCase{"ExactlyOverTheCentre", {0.0f, 0.0f}, 123.0f, 10.0f}),
                         CaseName());

TEST_F(StatusWidgetsTest, PolarDialShadesTheRegionAndReddensTheNeedleOnlyWhenAsked)
{
    float direction = 45.0f;
    float distance = 500.0f;
    std::array<float, 90> region{};
    region.fill(328.0f);
    ui.frame([&] { PolarDial("##dial", &direction, &distance, false, {}, 0.0f, 1000.0f, 200.0f); });
    EXPECT_FALSE(ui.drewColour(kRegionRed));
    EXPECT_FALSE(ui.drewColour(kHighlightRed));
    // Shows that the dial did draw in its ordinary colours, so the two missing reds above are not
    // the result of an empty frame.
    EXPECT_TRUE(ui.drewColour(StyleColour(ImGuiCol_Header)));
    ui.frame([&] { PolarDial("##dial", &direction, &distance, true, region, 0.0f, 1000.0f, 200.0f); });
    EXPECT_TRUE(ui.drewColour(kRegionRed));
    EXPECT_TRUE(ui.drewColour(kHighlightRed));
    // Two entries are no region.
    ui.frame([&] {
        // Two points enclose no area. The span only views the array, which outlives the frame.
        PolarDial("##dial", &direction, &distance, false, std::span<const float>(region).first(2), 0.0f, 1000.0f,
                  200.0f);
    });
    EXPECT_FALSE(ui.drewColour(kRegionRed));
}

TEST_F(StatusWidgetsTest, PolarDialDrawsItsRingsAndNoneForAStepTooFine)
{
    float direction = 0.0f;
    float distance = 0.0f;
    const ImU32 ring = StyleColour(ImGuiCol_TextDisabled);
    ui.frame([&] { PolarDial("##dial", &direction, &distance, false, {}, 0.0f, 1000.0f, 200.0f); });
    EXPECT_TRUE(ui.drewColour(ring));
    // The range divided by this step is about 1e33 rings, and adding 1e-30 to a float of ordinary
    // size does not change it. The dial has to give up on rings here instead of looping over them.
    ui.frame([&] { PolarDial("##dial", &direction, &distance, false, {}, 0.0f, 1000.0f, 1e-30f); });
    EXPECT_FALSE(ui.drewColour(ring));
}

struct AltitudeCase {
    const char* name;
    float share;  // of the height from the top
    // 1000 - 2000 * share, rounded to a multiple of 50 and limited to +-1000. A share of 0.25
    // gives 500; 0.4375 gives 125, which is 2.5 steps and becomes 3, or 150.
    float expected;
};

class AltitudeOffsetSliderTest : public StatusWidgetsTest, public testing::WithParamInterface<AltitudeCase> {};

// The knob's centre, drawn.
float KnobCentreY(const WidgetFrame& ui) { return ui.extentOf(StyleColour(ImGuiCol_SliderGrab)).centre().y; }

TEST_P(AltitudeOffsetSliderTest, DragStoresFiftyFootSteps)
{
    const AltitudeCase& c = GetParam();
    constexpr float kHeight = 200.0f;
    float value = 1000.0f;
    const auto body = [&] {
        origin = ImGui::GetCursorScreenPos();
        AltitudeOffsetSlider("##altitude", &value, false, kHeight);
    };
    // The drag runs along the knob's travel, from where it sits at the top to the bottom.
    ui.frame(body);
    const float top = KnobCentreY(ui);
    value = -1000.0f;
    ui.frame(body);
    const float bottom = KnobCentreY(ui);
    // Zero is expected by no case, so a drag that stores nothing fails.
    value = 0.0f;
    // The press is at half height, where the knob for zero sits, and the release is placed along
    // the measured travel from top to bottom.
    ui.drag(ImVec2(origin.x + 20.0f, origin.y + kHeight * 0.5f),
            ImVec2(origin.x + 20.0f, top + (bottom - top) * c.share), body);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AltitudeOffsetSliderTest,
                         testing::Values(AltitudeCase{"Top", 0.0f, 1000.0f}, AltitudeCase{"AboveTheTop", -0.5f, 1000.0f},
                                         AltitudeCase{"Bottom", 1.0f, -1000.0f},
                                         AltitudeCase{"BelowTheBottom", 1.5f, -1000.0f},
                                         AltitudeCase{"QuarterDown", 0.25f, 500.0f},
                                         // 0.4375 down is +125 ft: halves go away from zero.
                                         AltitudeCase{"HalfStepRoundsAway", 0.4375f, 150.0f}),
                         CaseName());

// At either end the knob would otherwise reach into the row above or below the slider.
TEST_F(StatusWidgetsTest, AltitudeKnobAtEitherEndStaysWithinTheSlidersHeight)
{
    constexpr float kHeight = 200.0f;
    for (const float offset : {1000.0f, -1000.0f}) {
        // Names the offset in a failure message, as both ends run through the same checks.
        SCOPED_TRACE(offset);
        float value = offset;
        ui.frame([&] {
            origin = ImGui::GetCursorScreenPos();
            AltitudeOffsetSlider("##altitude", &value, false, kHeight);
        });
        const WidgetFrame::Extent knob = ui.extentOf(StyleColour(ImGuiCol_SliderGrab));
        ASSERT_FALSE(knob.empty());
        EXPECT_GE(knob.min.y, origin.y);
        EXPECT_LE(knob.max.y, origin.y + kHeight);
        EXPECT_EQ(ui.drawnText(kKnobText), offset > 0.0f ? "+1000ft" : "-1000ft");
    }
}

TEST_F(StatusWidgetsTest, AltitudeKnobShowsTheSignedOffsetAndItsHighlight)
{
    float value = -250.0f;
    ui.frame([&] { AltitudeOffsetSlider("##altitude", &value, false, 200.0f); });
    EXPECT_EQ(ui.drawnText(kKnobText), "-250ft");
    // The colour checks look at the latest frame only, so the same ui can serve for the plain and
    // then the highlighted knob.
    EXPECT_FALSE(ui.drewColour(kHighlightRed));
    value = 300.0f;
    ui.frame([&] { AltitudeOffsetSlider("##altitude", &value, true, 200.0f); });
    EXPECT_EQ(ui.drawnText(kKnobText), "+300ft");
    EXPECT_TRUE(ui.drewColour(kHighlightRed));
}

TEST_F(StatusWidgetsTest, StatusTableShowsLabelsAboveTextsInTheirColours)
{
    const ImVec4 red(0.9f, 0.3f, 0.3f, 1.0f);
    const ImVec4 green(0.2f, 0.8f, 0.2f, 1.0f);
    const std::array<StatusItem, 3> items{{{"Range", "4.2 nm", red}, {"Speed", "n/a", green}, {"Sense", "Climb", red}}};
    // ImGui fits table columns to contents measured in the frame before, so the second frame is
    // the settled one.
    ui.frames(2, [&] { StatusTable("##status", items); });
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "RangeSpeedSense");
    // Text is collected by colour in drawing order, so the two red texts run together while the
    // green one between them is found separately.
    EXPECT_EQ(ui.drawnText(ImGui::GetColorU32(red)), "4.2nmClimb");
    EXPECT_EQ(ui.drawnText(ImGui::GetColorU32(green)), "n/a");
}

class StringComboTest : public InProcessTest {
protected:
    WidgetFrame ui;
};

TEST_F(StringComboTest, PreviewsAndListsTheEmptyValueByItsLabelAndWritesThePickedItem)
{
    // Declared before the binding that uses its name, and so also destroyed after it.
    FakeDataRef fake("test/airline", xplmType_Data, true);
    DataRef<std::string> binding("test/airline");
    const std::vector<std::string> items{"", "BAW", "DLH"};
    ImVec2 comboCentre;
    const auto body = [&] {
        ImGui::SetNextItemWidth(130.0f);
        StringDataRefCombo("##Airline", binding, items, "(any)");
        // The item rectangle belongs to the last submitted item, so this must directly follow the
        // combo.
        comboCentre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                             (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
    };
    ui.frame(body);
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "(any)");

    ui.click(comboCentre, body);
    // One more frame draws the opened list. The expected text is then the preview "(any)" followed
    // by the three rows, the first of which is the empty item under the same label.
    ui.frame(body);
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "(any)(any)BAWDLH");

    // The list opens below the combo, one row per item; the third is DLH.
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const float frame = ImGui::GetFrameHeight();
    // From the combo's centre, half a frame height reaches its lower edge, the window padding
    // leads to the first row, and 2.5 rows lead to the middle of the third.
    ui.click(ImVec2(comboCentre.x, comboCentre.y + frame * 0.5f + ImGui::GetStyle().WindowPadding.y + row * 2.5f),
             body);
    EXPECT_EQ(fake.bytes, "DLH");
    ui.frame(body);
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "DLH");
}

TEST_F(StringComboTest, AValueLongerThanAnyItemIsShownAndMatchesNone)
{
    FakeDataRef fake("test/type", xplmType_Data, true);
    fake.bytes = std::string(10240, 'X');
    DataRef<std::string> binding("test/type");
    // The second item is a 63-character prefix of the value, so comparing a shortened copy of the
    // value would wrongly match it.
    const std::vector<std::string> items{"A320", std::string(63, 'X')};
    ui.frame([&] { StringDataRefCombo("##Type", binding, items, nullptr); });
    EXPECT_EQ(fake.writes, 0);
    // Looks for a short run of the value only, so the test does not depend on how much of the
    // 10240 characters is drawn.
    EXPECT_NE(ui.drawnText(StyleColour(ImGuiCol_Text)).find("XXXX"), std::string::npos);
}

TEST_F(StatusWidgetsTest, HelpMarkerShowsItsTextWhileHovered)
{
    ImVec2 marker;
    const auto body = [&] {
        ImGui::TextUnformatted("Range");
        HelpMarker("Initial distance");
        // The last item at this point is the marker, not the "Range" text before it.
        marker = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
    };
    ui.frame(body);
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_TextDisabled)), "(?)");
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "Range");
    ui.moveMouse(marker);
    ui.frames(30, body);  // past the short hover delay
    // The tooltip uses the normal text colour, so its words follow the label's in the collected
    // text.
    EXPECT_EQ(ui.drawnText(StyleColour(ImGuiCol_Text)), "RangeInitialdistance");
}

}  // namespace
}  // namespace ui_test
