// The Intruder page end to end: the real Selvara.xpl in xpsim, its controls dragged and clicked
// as a user would; what they wrote is read from the trace, what the engine made of it from
// Log.txt, what the page showed from screenshots.
#include "EncounterPreview.h"
#include "WindowRun.h"
#include "WindowSpots.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using encounter_test::TracedRun;
using window_test::Click;
using window_test::Drag;
using window_test::Spot;
using window_test::WarningRedPixels;
using window_test::kIntruderEntry;

constexpr const char* kEnabled = "quorl/config/enabled";
constexpr const char* kDistance = "quorl/config/distance_nm";
constexpr const char* kBearing = "quorl/config/bearing_deg";
constexpr const char* kAltitudeOffset = "quorl/config/altitude_offset_ft";
constexpr const char* kSpeed = "quorl/config/speed_kt";
constexpr const char* kOffsetDirection = "quorl/config/lateral_offset_dir_deg";
constexpr const char* kOffset = "quorl/config/lateral_offset_ft";
constexpr const char* kExtend = "quorl/config/ta_to_ra_extend_sec";
constexpr const char* kRaReaction = "quorl/config/ra_reaction_enabled";
constexpr const char* kTaOnly = "quorl/config/ta_only";
constexpr const char* kDetect = "quorl/config/collision_detection_enabled";
constexpr const char* kRaActive = "quorl/status/ra_active";
constexpr const char* kType = "quorl/intruder/1/icao_type";
constexpr const char* kAirline = "quorl/intruder/1/airline";

// Intruder 1's page (see WindowSpots.h for the pixels and the list entry): the header's combos
// and their lists' rows (26 px apart), the dials' centres (80 px to the rim), the altitude
// slider (from y 125 to 336, its knob's centre and track from 138 to 323), the sliders (from
// x 353 / 357 / 339 to 980; on the Slot geometry the time knob's centre and track run from
// 377 to 956), the check boxes and the button row.
constexpr Spot kTypeCombo{373, 71};
constexpr Spot kAirlineCombo{541, 71};
constexpr Spot ListRow(Spot combo, int row) { return {combo.x - 20, 100 + 26 * row}; }
constexpr Spot kBearingDial{339, 204};
constexpr Spot kOffsetDial{601, 204};
constexpr int kAltitudeSliderX = 828;
constexpr int kAltitudeSliderTop = 125;
constexpr int kAltitudeSliderBottom = 336;
constexpr int kAltitudeTop = 138;
constexpr int kAltitudeBottom = 323;
constexpr int kTimeSliderLeft = 353;
constexpr int kTimeTrackLeft = 377;
constexpr int kTimeTrackRight = 956;
constexpr int kSpeedSliderLeft = 357;
// The sliders end inside their frame, left of the pane's scroll bar.
constexpr int kSliderRight = 980;
constexpr int kExtendSliderLeft = 339;
// The middle rows of the time, speed and extension sliders.
constexpr int kTimeRow = 360;
constexpr int kSpeedRow = 396;
constexpr int kExtendRow = 503;
// On a slider, just inside its right end.
constexpr int kSliderVisibleRight = 978;
constexpr Spot kReactToRa{236, 432};
constexpr Spot kTaOnlyBox{236, 468};
constexpr Spot kDetectBox{236, 541};
constexpr Spot kActivate{277, 585};
constexpr Spot kReposition{285, 585};
constexpr Spot kDeactivate{415, 585};
// The status values' row once the detail pane is scrolled to its end.
constexpr int kStatusValuesTop = 636;
constexpr int kStatusValuesBottom = 660;

// The page's own aircraft: xpsim's default, east at 250 kt at 8000 ft, without wind.
constexpr float kOwnSpeedKt = 250.0f;
constexpr float kOwnElevationFt = 8000.0f;

std::string ShowIntruderPage()
{
    return "0.2 command quorl/configuration/show\n" + Click(0.5, kIntruderEntry);
}

std::string Screenshot(double t, const std::filesystem::path& file)
{
    char time[16];
    std::snprintf(time, sizeof time, "%.2f", t);
    return std::string(time) + " screenshot " + file.string() + "\n";
}

// Intruder 1 on a known geometry, so the page's places and the engine's plan are known.
std::vector<std::string> Slot(bool enabled, std::vector<std::string> more = {})
{
    std::vector<std::string> args{"--set", "quorl/config/num_targets=1",     "--set", "quorl/config/distance_nm[0]=20",
                                  "--set", "quorl/config/bearing_deg[0]=90", "--set", "quorl/config/speed_kt[0]=300",
                                  "--set", "quorl/config/altitude_offset_ft[0]=0", "--set",
                                  "quorl/config/lateral_offset_ft[0]=0", "--set",
                                  std::string("quorl/config/enabled[0]=") + (enabled ? "1" : "0")};
    for (const std::string& arg : more) args.insert(args.end(), {"--set", arg});
    return args;
}

// Spawn lines of intruder 1 for that reason, in order.
std::vector<std::string> Spawns(const TracedRun& r, const std::string& reason)
{
    return selvara_test::LinesContaining(r.log, "TCASTraffic: target 1 spawn (" + reason + ")");
}

// The number after `key` in a log line ("t_meet=" -> 123).
double LoggedNumber(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find(key);
    return at == std::string::npos ? std::nan("") : std::stod(line.substr(at + key.size()));
}

using IntruderPageEndToEndTest = window_test::WindowRunTest;

TEST_F(IntruderPageEndToEndTest, TypeAndAirlineCombosListTheInstalledModels)
{
    // The test package's types, sorted: A20N, A320, B738, C172, E190, F16; B738 comes with RYR.
    const TracedRun r = run(2.5,
                            ShowIntruderPage() + Click(0.9, kTypeCombo) + Click(1.2, ListRow(kTypeCombo, 2)) +
                                Click(1.6, kAirlineCombo) + Click(1.9, ListRow(kAirlineCombo, 1)),
                            {kType, kAirline}, Slot(true));
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.text(r.frameAt(0.8), kType), "A320");
    EXPECT_EQ(r.text(r.frameAt(1.4), kType), "B738");
    EXPECT_EQ(r.text(r.frameAt(1.4), kAirline), "");
    EXPECT_EQ(r.text(r.frameAt(2.2), kAirline), "RYR");
    const std::vector<std::string> typed = selvara_test::LinesContaining(r.log, "type='B738' airline='RYR'");
    EXPECT_FALSE(typed.empty()) << "the engine respawned it as the picked model\n" << r.log;
}

TEST_F(IntruderPageEndToEndTest, DialsAndAltitudeSliderWriteTheGeometryAndTheEngineRespawnsOnIt)
{
    // Bearing 45 at 15 nm (0.3 of the 50 nm rim), which the intruder still reaches, so that
    // no countdown line moves the page; an offset of 500 ft to the right (half the 1000 ft
    // rim); +500 ft, a quarter of the way down the slider.
    const Spot bearingTip{kBearingDial.x + 32, kBearingDial.y};  // 20 nm at 90 deg
    const Spot bearingTo{kBearingDial.x + 17, kBearingDial.y - 17};
    const Spot offsetTo{kOffsetDial.x + 40, kOffsetDial.y};
    const int knobY = (kAltitudeTop + kAltitudeBottom) / 2;
    const int plus500 = kAltitudeTop + (kAltitudeBottom - kAltitudeTop) / 4;
    const TracedRun r = run(4.0,
                            ShowIntruderPage() + Drag(1.0, bearingTip, bearingTo) + Drag(2.0, kOffsetDial, offsetTo) +
                                Drag(3.0, Spot{kAltitudeSliderX, knobY}, Spot{kAltitudeSliderX, plus500}),
                            {kBearing, kDistance, kOffsetDirection, kOffset, kAltitudeOffset}, Slot(true));
    ASSERT_FALSE(r.frames.empty());
    const std::size_t last = r.frames.size() - 1;
    EXPECT_NEAR(r.valueAt(last, kBearing, 0), 45.0, 2.5);
    EXPECT_NEAR(r.valueAt(last, kDistance, 0), 15.0, 0.5);
    EXPECT_NEAR(r.valueAt(last, kOffsetDirection, 0), 90.0, 1.5);
    EXPECT_NEAR(r.valueAt(last, kOffset, 0), 500.0, 15.0);
    EXPECT_EQ(r.valueAt(last, kAltitudeOffset, 0), 500.0);
    EXPECT_EQ(r.valueAt(r.frameAt(0.9), kBearing, 0), 90.0) << "nothing written before the drags";

    // Each drag respawned the intruder on what it wrote.
    const std::vector<std::string> respawns = Spawns(r, "config changed");
    ASSERT_GE(respawns.size(), 3u) << r.log;
    EXPECT_NEAR(LoggedNumber(respawns.back(), "dist="), r.valueAt(last, kDistance, 0), 0.05) << respawns.back();
    EXPECT_NEAR(LoggedNumber(respawns.back(), "brg="), r.valueAt(last, kBearing, 0), 0.5) << respawns.back();
    const std::vector<std::string> changes = selvara_test::LinesContaining(r.log, "TCASTraffic: target 1 config changed");
    ASSERT_FALSE(changes.empty());
    EXPECT_NE(changes.back().find("->500.0 spd"), std::string::npos) << changes.back();
}

TEST_F(IntruderPageEndToEndTest, CollisionLikelyAndTheRegionShowOnlyForAPassInsideTheLimits)
{
    struct Case {
        const char* name;
        const char* offsetFt;
        const char* altitudeFt;
        bool likely;
    } cases[] = {{"through", "0", "0", true},
                 {"within the radius", "300", "50", true},
                 {"500 ft abeam", "500", "0", false},
                 {"200 ft above", "0", "200", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path picture = shot("collision.png");
        run(1.5, ShowIntruderPage() + Screenshot(1.2, picture), {},
            Slot(false, {std::string("quorl/config/lateral_offset_ft[0]=") + c.offsetFt,
                         std::string("quorl/config/altitude_offset_ft[0]=") + c.altitudeFt}));
        const xpsim::Image image = xpsim::ReadPng(picture);
        // "Collision likely" above the offset dial, and the red knob of the altitude slider.
        const int text = WarningRedPixels(image, 680, 108, 800, 128);
        const int knob = WarningRedPixels(image, 800, 150, 860, 320);
        // The region: translucent red around the centre of the offset dial (26 px for 328 ft).
        int shaded = 0;
        for (int y = kOffsetDial.y - 20; y < kOffsetDial.y + 20; ++y) {
            for (int x = kOffsetDial.x + 8; x < kOffsetDial.x + 20; ++x) {
                const xpsim::Pixel p = image.at(x, y);
                if (p.r > p.g + 25 && p.r > p.b + 25) ++shaded;
            }
        }
        if (c.likely) {
            EXPECT_GT(text, 40);
            EXPECT_GT(knob, 200);
        } else {
            EXPECT_EQ(text, 0);
            EXPECT_EQ(knob, 0);
        }
        // The region shows while the altitude offset is within the vertical limit.
        EXPECT_EQ(shaded > 100, std::string(c.altitudeFt) != "200") << shaded;
    }
}

TEST_F(IntruderPageEndToEndTest, TimeSliderWritesTheSpeedWhoseMeetingTheEnginePlansAtThatTime)
{
    // A quarter of the way along the time slider's track.
    const Spot from{(kTimeTrackLeft + kTimeTrackRight) / 2, kTimeRow};
    const Spot to{kTimeTrackLeft + (kTimeTrackRight - kTimeTrackLeft) / 4, kTimeRow};
    const TracedRun r = run(2.5, ShowIntruderPage() + Drag(1.0, from, to), {kSpeed}, Slot(true));
    ASSERT_FALSE(r.frames.empty());
    const double speed = r.valueAt(r.frames.size() - 1, kSpeed, 0);
    EXPECT_NE(speed, 300.0);
    EXPECT_GE(speed, 100.0);
    EXPECT_LE(speed, 550.0);

    // The time the slider showed: the page's prediction at that speed, a whole second.
    using namespace EncounterPreview;
    const Geometry geometry{90.0f, 20.0f, 0.0f, 0.0f};
    const OwnAircraft own{90.0f, 90.0f, kOwnSpeedKt * 0.5144445f};
    const Timing timing = TimingAt(kOwnElevationFt, 0.0f);
    const float shown = PredictEncounterTime(geometry, own, float(speed), timing);
    EXPECT_NEAR(shown, std::round(shown), 0.05) << "the speed meets a whole second";
    const TimeRange range = EncounterTimeRange(geometry, own, timing);
    EXPECT_NEAR(shown, range.minimumSec + 0.25f * (range.maximumSec - range.minimumSec), 3.0f);

    // And the engine, respawning at that speed, plans its meeting at that time.
    const std::vector<std::string> respawns = Spawns(r, "config changed");
    ASSERT_FALSE(respawns.empty()) << r.log;
    EXPECT_NEAR(LoggedNumber(respawns.back(), "t_meet="), shown, 1.0) << respawns.back();
}

TEST_F(IntruderPageEndToEndTest, ExtensionIsCappedAndAStoredValueAboveTheCapIsLowered)
{
    // At 120 kt and 8000 ft (40 s / 25 s) the intruder can stretch at most 18.8 s. The knob
    // sits at the slider's right end once the value is lowered. Switched off, so that no
    // discard countdown (120 kt is too slow for 20 nm) moves the page.
    const float cap =
        EncounterPreview::ExtensionMaximumSec(EncounterPreview::TcasSensitivityTable::rowFor(kOwnElevationFt), 120.0f);
    const TracedRun r = run(2.5,
                            ShowIntruderPage() +
                                Drag(1.0, Spot{kSliderVisibleRight, 505}, Spot{kSliderRight + 6, 505}) +
                                Drag(1.8, Spot{kSliderVisibleRight, 505}, Spot{kExtendSliderLeft + 1, 505}),
                            {kExtend}, Slot(false, {"quorl/config/speed_kt[0]=120", "quorl/config/ta_to_ra_extend_sec[0]=30"}));
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.valueAt(r.frameAt(0.1), kExtend, 0), 30.0) << "as stored";
    EXPECT_NEAR(r.valueAt(r.frameAt(0.8), kExtend, 0), cap, 1e-3) << "lowered once the page is drawn";
    EXPECT_NEAR(r.valueAt(r.frameAt(1.6), kExtend, 0), cap, 1e-3) << "dragged past the end: the cap";
    EXPECT_EQ(r.valueAt(r.frames.size() - 1, kExtend, 0), 0.0) << "dragged to the start: off";
}

// Pixels of a slider knob's fill (SliderGrab, 0.92 0.92 0.93).
bool IsKnob(xpsim::Pixel p)
{
    return p.r > 225 && p.g > 225 && p.b > 225 && p.r < 245;
}

// A knob's extent: the longest run of columns (or rows) that each cross its fill; its text
// leaves fill above and below it, a label's text crosses only a few.
struct KnobRun {
    int first = 0;
    int last = -1;
};
template <typename Crosses>
KnobRun LongestKnobRun(int from, int to, Crosses crosses)
{
    KnobRun best;
    KnobRun current;
    for (int i = from; i < to; ++i) {
        if (!crosses(i)) continue;
        current = (current.last == i - 1 && current.last >= current.first) ? KnobRun{current.first, i} : KnobRun{i, i};
        if (current.last - current.first > best.last - best.first) best = current;
    }
    return best;
}

// The knob of the slider whose middle row is `row`, across the row.
KnobRun KnobAcross(const xpsim::Image& image, int row)
{
    return LongestKnobRun(220, 1000, [&](int x) {
        int fill = 0;
        for (int y = row - 13; y < row + 13; ++y) fill += IsKnob(image.at(x, y)) ? 1 : 0;
        return fill >= 6;
    });
}

// The knob of the vertical slider at `column`, down it.
KnobRun KnobDown(const xpsim::Image& image, int column)
{
    return LongestKnobRun(100, 420, [&](int y) {
        int fill = 0;
        for (int x = column - 40; x < column + 40; ++x) fill += IsKnob(image.at(x, y)) ? 1 : 0;
        return fill >= 6;
    });
}

TEST_F(IntruderPageEndToEndTest, SliderKnobsAtEitherEndStayInsideTheirSlidersAndCoverNothingBeside)
{
    // Each slider at one end in the first run and at the other in the second: the fastest
    // speed meets soonest, the extension is off, the intruder 1000 ft below; then the slowest,
    // latest, the extension above its cap (lowered to it), 1000 ft above.
    struct End {
        const char* name;
        std::vector<std::string> settings;
    };
    const End ends[] = {{"low", {"quorl/config/speed_kt[0]=550", "quorl/config/ta_to_ra_extend_sec[0]=0",
                                 "quorl/config/altitude_offset_ft[0]=-1000"}},
                        {"high", {"quorl/config/speed_kt[0]=100", "quorl/config/ta_to_ra_extend_sec[0]=30",
                                  "quorl/config/altitude_offset_ft[0]=1000"}}};
    std::vector<xpsim::Image> images;
    for (const End& end : ends) {
        const std::filesystem::path picture = shot(std::string("knobs-") + end.name + ".png");
        run(1.5, ShowIntruderPage() + Screenshot(1.2, picture), {}, Slot(false, end.settings));
        images.push_back(xpsim::ReadPng(picture));
    }
    struct Slider {
        const char* name;
        int row;
        int left;
        bool lowAtLeft;  // the first run's value is the slider's lowest
    };
    const Slider sliders[] = {{"time to encounter", kTimeRow, kTimeSliderLeft, false},
                              {"ground speed", kSpeedRow, kSpeedSliderLeft, true},
                              {"extension", kExtendRow, kExtendSliderLeft, true}};
    for (const Slider& slider : sliders) {
        SCOPED_TRACE(slider.name);
        const xpsim::Image& atLeft = images[slider.lowAtLeft ? 0 : 1];
        const xpsim::Image& atRight = images[slider.lowAtLeft ? 1 : 0];
        // The label and its "(?)" look the same whichever end the knob is at.
        int differing = 0;
        for (int y = slider.row - 13; y < slider.row + 13; ++y) {
            for (int x = 220; x < slider.left; ++x) differing += atLeft.at(x, y) == atRight.at(x, y) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "the knob at the left end reaches over the label";
        const KnobRun left = KnobAcross(atLeft, slider.row);
        const KnobRun right = KnobAcross(atRight, slider.row);
        EXPECT_GT(left.last - left.first, 30);
        EXPECT_GE(left.first, slider.left);
        // Whole at the right end: its rounded end and the frame's padding after it.
        EXPECT_GT(right.last - right.first, 30);
        EXPECT_LT(right.last, kSliderRight);
        EXPECT_FALSE(IsKnob(atRight.at(right.last + 2, slider.row)));
    }
    // The altitude knob, at -1000 ft and at +1000 ft, within the slider's height.
    const KnobRun below = KnobDown(images[0], kAltitudeSliderX);
    const KnobRun above = KnobDown(images[1], kAltitudeSliderX);
    EXPECT_GT(below.last - below.first, 20);
    EXPECT_LE(below.last, kAltitudeSliderBottom) << "into the row below";
    EXPECT_GT(above.last - above.first, 20);
    EXPECT_GE(above.first, kAltitudeSliderTop) << "into the row above";
}

TEST_F(IntruderPageEndToEndTest, CheckBoxesAndButtonsWriteTheirSettings)
{
    const TracedRun r = run(4.0,
                            ShowIntruderPage() + Click(0.9, kReactToRa) + Click(1.2, kTaOnlyBox) +
                                Click(1.5, kDetectBox) + Click(1.8, kActivate) + Click(2.4, kReposition) +
                                Click(3.2, kDeactivate),
                            {kRaReaction, kTaOnly, kDetect, kEnabled, "quorl/config/reposition_requested"}, Slot(false));
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.valueAt(r.frameAt(0.8), kRaReaction, 0), 0);
    EXPECT_EQ(r.valueAt(r.frameAt(1.0), kRaReaction, 0), 1);
    EXPECT_EQ(r.valueAt(r.frameAt(1.3), kTaOnly, 0), 1);
    EXPECT_EQ(r.valueAt(r.frameAt(1.4), kDetect, 0), 1);
    EXPECT_EQ(r.valueAt(r.frameAt(1.6), kDetect, 0), 0);
    EXPECT_EQ(r.valueAt(r.frameAt(1.7), kEnabled, 0), 0);
    EXPECT_EQ(r.valueAt(r.frameAt(1.9), kEnabled, 0), 1) << "Activate intruder";
    EXPECT_EQ(Spawns(r, "no active target").size(), 1u) << r.log;
    EXPECT_EQ(Spawns(r, "reposition requested").size(), 1u) << "Reposition intruder, consumed by the engine";
    EXPECT_EQ(r.valueAt(r.frameAt(2.6), "quorl/config/reposition_requested", 0), 0);
    EXPECT_EQ(r.valueAt(r.frameAt(3.1), kEnabled, 0), 1);
    EXPECT_EQ(r.valueAt(r.frameAt(3.3), kEnabled, 0), 0) << "Deactivate intruder";
}

TEST_F(IntruderPageEndToEndTest, StatusTableFollowsTheEncounterAndTurnsRedDuringTheRa)
{
    // Head on from 5 nm at 250 kt each: the RA comes about 11 s in.
    const std::filesystem::path before = shot("before-ra.png");
    const std::filesystem::path during = shot("during-ra.png");
    const TracedRun r = run(22.0,
                            ShowIntruderPage() + "0.8 wheel 600 600 -10\n" + Screenshot(4.0, before) +
                                Screenshot(20.0, during),
                            {kRaActive, "quorl/status/range_nm"},
                            Slot(true, {"quorl/config/distance_nm[0]=5", "quorl/config/bearing_deg[0]=0",
                                        "quorl/config/speed_kt[0]=250"}));
    ASSERT_FALSE(r.frames.empty());
    ASSERT_EQ(r.valueAt(r.frameAt(4.0), kRaActive, 0), 0);
    ASSERT_EQ(r.valueAt(r.frameAt(20.0), kRaActive, 0), 1) << "the RA is on at the second screenshot";
    EXPECT_EQ(WarningRedPixels(xpsim::ReadPng(before), 220, kStatusValuesTop, 1000, kStatusValuesBottom), 0);
    EXPECT_GT(WarningRedPixels(xpsim::ReadPng(during), 220, kStatusValuesTop, 1000, kStatusValuesBottom), 40);
}

}  // namespace
