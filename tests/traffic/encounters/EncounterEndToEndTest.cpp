// Encounters flown by the built plug-in in xpsim, measured through the stand-in's TCAS model
// and trace: where and when the intruder passes, when the TA and the RA come, the stretched
// TA-to-RA interval, TA-only, the RA reaction and the collision.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "support/CaseName.h"
#include "EncounterRun.h"
#include "support/DemoRun.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace {

using encounter_test::EncounterRun;
using encounter_test::EncounterSetup;
using encounter_test::Observe;
using encounter_test::Observed;

using encounter_test::kRangeToleranceFt;
using encounter_test::kTimingToleranceSec;
using encounter_test::kVerticalToleranceFt;

using encounter_test::IntruderOne;
using encounter_test::SetFirst;

// The run as a parameter prints it: the folder it names, its length and the own aircraft.
void PrintSetup(const EncounterSetup& setup, std::ostream* os)
{
    *os << setup.name << " for " << setup.seconds << " s, own " << (setup.own.empty() ? "as xpsim starts it" : setup.own);
}

// When the first spawn's plan puts the closest approach.
double PlannedCpaTime(const EncounterRun& run, const Observed& seen)
{
    // Reads spawns.front(), which is undefined on an empty list, so each caller makes sure first
    // that the run logged a spawn.
    return encounter_test::PlannedCpaTime(run, seen.modeS, run.spawns.front());
}

// The run's first intruder, which must have flown; what was measured goes into the test report.
Observed FirstIntruder(const EncounterRun& run)
{
    // A failed run is recorded but still measured, so the report keeps the numbers that go with
    // the failure.
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // front() below needs at least one intruder. The function returns a value, so it can't use
    // ASSERT, which returns nothing; the exception ends the test instead and carries the
    // simulator's output along.
    if (run.intruderIds.empty()) throw std::runtime_error("no intruder in the trace:\n" + run.out);
    const Observed seen = Observe(run.frames, run.intruderIds.front());
    // Rounds to a tenth before the value goes in the report: 24.96 becomes 249.6, then 250, then
    // 25.0. The checks in the tests use the unrounded values from the returned Observed.
    const auto record = [](const char* key, double value) {
        testing::Test::RecordProperty(key, std::to_string(std::lround(value * 10.0) / 10.0));
    };
    record("cpa_t", seen.cpaT);
    record("cpa_range_ft", seen.cpaRangeFt);
    record("cpa_vertical_ft", seen.cpaVerticalFt);
    // This and the three lines below record only what happened. A run without an RA leaves its
    // keys out of the report rather than showing a made-up number.
    if (!run.spawns.empty()) record("planned_cpa_t", PlannedCpaTime(run, seen));
    // Positive when the alert comes before the closest point: a TA at 60 s and a closest approach
    // at 100 s give 40.
    if (seen.taStart) record("ta_before_cpa", seen.cpaT - *seen.taStart);
    if (seen.raStart) record("ra_before_cpa", seen.cpaT - *seen.raStart);
    if (seen.taStart && seen.raStart) record("ta_to_ra", *seen.raStart - *seen.taStart);
    record("ra_count", seen.raStarts);
    return seen;
}

// One encounter and what it must measure. The expectations are written by hand beside the setup,
// not derived from it, so a change to an offset or altitude in a row needs its expected numbers
// changed too.
struct GeometryCase {
    const char* name;
    EncounterSetup setup;
    double rangeFt;     // expected at the closest point
    double verticalFt;  // intruder above own at the closest point
    // Both depend on the own altitude: the rows below expect 30 and 20 s at 3000 ft, 40 and 25 s
    // at 8000 ft, 45 and 30 s at 15000 ft.
    double taSec;       // expected TA and RA, before the closest point
    double raSec;
    bool atPlannedTime;  // the own aircraft flies straight, so the plan's time holds
};

// GoogleTest finds this overload by the parameter's type and uses it to describe a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    PrintSetup(c.setup, os);
    *os << ": passes " << c.rangeFt << " ft abeam and " << c.verticalFt << " ft above, TA " << c.taSec << " s and RA "
        << c.raSec << " s before";
}

class EncounterGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(EncounterGeometryTest, PassesAsConfiguredWithTheAlertsOnCue)
{
    const GeometryCase& c = GetParam();
    // FlyEncounter has no using-declaration here: it is found through the namespace of its
    // argument's type.
    const EncounterRun run = FlyEncounter(c.setup);
    const Observed seen = FirstIntruder(run);
    // Must stay ahead of PlannedCpaTime, which takes the first spawn without looking whether there
    // is one.
    ASSERT_FALSE(run.spawns.empty());

    EXPECT_NEAR(seen.cpaRangeFt, c.rangeFt, kRangeToleranceFt);
    EXPECT_NEAR(seen.cpaVerticalFt, c.verticalFt, kVerticalToleranceFt);
    if (c.atPlannedTime) {
        EXPECT_NEAR(seen.cpaT, PlannedCpaTime(run, seen), kTimingToleranceSec);
    }
    // Fatal, because the next line dereferences the optional; the same holds for the RA check
    // after it.
    ASSERT_TRUE(seen.taStart) << run.out;
    EXPECT_NEAR(seen.cpaT - *seen.taStart, c.taSec, kTimingToleranceSec);
    ASSERT_TRUE(seen.raStart) << run.out;
    EXPECT_NEAR(seen.cpaT - *seen.raStart, c.raSec, kTimingToleranceSec);
    // Searches the whole output, so a collision of a later intruder in the run fails the case as
    // well.
    EXPECT_TRUE(run.out.find("COLLISION") == std::string::npos);
}

// With the TA at 30 s and the RA at 20 s here, the unstretched interval at this altitude is 10 s,
// against 15 s at 8000 ft. The stretch cases further down rely on that difference.
const std::string kAt3000 = "alt_ft=3000,gs_kt=220";
const std::string kAt15000 = "alt_ft=15000,gs_kt=300,hdg=200";
// Incomplete on purpose: each case appends the direction the wind comes from. On heading 090,
// "180" puts the wind on the right and "0" on the left.
const std::string kCrosswind = "wind_kt=30,wind_from=";  // heading 090

// After the setup each row gives range, vertical offset, TA, RA and whether the planned time
// holds. Rows built here repeat their own settings: FromTheLeftBelow sets 800 ft aside and -400
// ft, and expects 800 and -400. A row that sets no lateral offset, such as the first crosswind
// one, expects a range of 0.
INSTANTIATE_TEST_SUITE_P(
    Encounters, EncounterGeometryTest,
    testing::Values(
        GeometryCase{"HeadOnScenario", encounter_test::ScenarioSetup("head-on.txt"), 0, 500, 40, 25, true},
        GeometryCase{"CrossingOffsetScenario", encounter_test::ScenarioSetup("crossing-offset.txt"), 1500, 0, 40, 25,
                     true},
        GeometryCase{"ManoeuvringScenario", encounter_test::ScenarioSetup("manoeuvring.txt"), 1000, 500, 40, 25,
                     false},
        GeometryCase{"FromTheLeftBelow",
                     IntruderOne("left-below", "", 130,
                            SetFirst("distance_nm", 12) + SetFirst("bearing_deg", 300) + SetFirst("speed_kt", 280) +
                                SetFirst("altitude_offset_ft", -400) + SetFirst("lateral_offset_dir_deg", 180) +
                                SetFirst("lateral_offset_ft", 800)),
                     800, -400, 40, 25, true},
        GeometryCase{"LowAndSlowerAt3000Feet",
                     IntruderOne("low", kAt3000, 120,
                            SetFirst("distance_nm", 8) + SetFirst("bearing_deg", 100) + SetFirst("speed_kt", 250) +
                                SetFirst("lateral_offset_dir_deg", 90) + SetFirst("lateral_offset_ft", 600)),
                     600, 0, 30, 20, true},
        GeometryCase{"AboveAt15000Feet",
                     IntruderOne("high", kAt15000, 140,
                            SetFirst("distance_nm", 14) + SetFirst("bearing_deg", 20) + SetFirst("speed_kt", 400) +
                                SetFirst("altitude_offset_ft", 300) + SetFirst("lateral_offset_dir_deg", 270) +
                                SetFirst("lateral_offset_ft", 1200)),
                     1200, 300, 45, 30, true},
        // 30 kt across the own heading: it drifts 7 degrees off it, and the plan follows the track.
        GeometryCase{"HeadOnInACrosswindFromTheRight",
                     IntruderOne("crosswind-right", kCrosswind + "180", 130,
                            SetFirst("distance_nm", 12) + SetFirst("altitude_offset_ft", 500)),
                     0, 500, 40, 25, true},
        GeometryCase{"CrossingInACrosswindFromTheLeft",
                     IntruderOne("crosswind-left", kCrosswind + "0", 130,
                            SetFirst("distance_nm", 12) + SetFirst("bearing_deg", 60) + SetFirst("speed_kt", 300) +
                                SetFirst("lateral_offset_dir_deg", 90) + SetFirst("lateral_offset_ft", 1000)),
                     1000, 0, 40, 25, true}),
    CaseName());

// Run by run, the interval from the simulator's TA to its RA.
struct StretchCase {
    const char* name;
    EncounterSetup setup;
    // The interval the simulator should show, which is not the set extension where that is shorter
    // than the native interval.
    double intervalSec;
};

void PrintTo(const StretchCase& c, std::ostream* os)
{
    PrintSetup(c.setup, os);
    *os << ": " << c.intervalSec << " s from TA to RA";
}

class TaToRaIntervalTest : public testing::TestWithParam<StretchCase> {};

TEST_P(TaToRaIntervalTest, IsTheExtensionWhereItAppliesElseNative)
{
    const EncounterRun run = FlyEncounter(GetParam().setup);
    const Observed seen = FirstIntruder(run);
    // Both alerts are needed before either optional is dereferenced, and a missing one makes the
    // interval meaningless.
    ASSERT_TRUE(seen.taStart && seen.raStart) << run.out;
    EXPECT_NEAR(*seen.raStart - *seen.taStart, GetParam().intervalSec, kTimingToleranceSec);
    // The stretch slows the intruder by the dwell its plan added: it still meets on time.
    ASSERT_FALSE(run.spawns.empty());
    // Guards the other half of the stretch: an interval of the right length that brought the
    // intruder in late or early would still fail here.
    EXPECT_NEAR(seen.cpaT, PlannedCpaTime(run, seen), kTimingToleranceSec);
}

// Script lines for a head-on intruder 300 ft above. No lateral offset is set, so the height is the
// only separation asked for.
std::string HeadOn(double distanceNm, double extendSec)
{
    return SetFirst("distance_nm", distanceNm) + SetFirst("bearing_deg", 0) + SetFirst("altitude_offset_ft", 300) +
           SetFirst("ta_to_ra_extend_sec", extendSec);
}

// Each expected interval is the longer of the extension and the native interval. At 3000 ft, 20
// gives 20 but 5 gives the native 10; at 8000 ft, 25 gives 25 and 0 gives 15. The last two rows
// sit at the edge: 14 and 15 both end at 15.
INSTANTIATE_TEST_SUITE_P(
    Extensions, TaToRaIntervalTest,
    testing::Values(StretchCase{"TwentySecondsScenario", encounter_test::ScenarioSetup("ta-to-ra-20s.txt"), 20},
                    StretchCase{"TwentyFiveSecondsAt8000Feet", IntruderOne("e25", "", 150, HeadOn(15, 25)), 25},
                    StretchCase{"TwentySecondsAt3000Feet", IntruderOne("e20-low", kAt3000, 150, HeadOn(10, 20)), 20},
                    StretchCase{"NativeWithoutExtension", IntruderOne("e0", "", 120, HeadOn(12, 0)), 15},
                    StretchCase{"NativeWhenNotLongerAt3000Feet", IntruderOne("e5-low", kAt3000, 120, HeadOn(10, 5)),
                                10},
                    StretchCase{"NativeWhenNotLongerAt8000Feet", IntruderOne("e14", "", 120, HeadOn(12, 14)), 15},
                    StretchCase{"NativeLengthAt8000FeetIsStretched", IntruderOne("e15", "", 120, HeadOn(12, 15)), 15}),
    CaseName());

// Holds only what varies between the cases; the test itself builds the rest of the setup, the same
// 12 nm encounter for each of them.
struct TaOnlyCase {
    const char* name;
    std::string own;
    double raRateFpm;
};

void PrintTo(const TaOnlyCase& c, std::ostream* os)
{
    *os << "own " << (c.own.empty() ? "as xpsim starts it" : c.own) << ", RA rate " << c.raRateFpm << " ft/min";
}

class TaOnlyTest : public testing::TestWithParam<TaOnlyCase> {};

TEST_P(TaOnlyTest, RaisesATaAndNeverAnRa)
{
    // The name is made a std::string first because two C strings can't be joined with +. The RA
    // rate has no SetFirst call: it is a script line of its own under quorl/config, applied at 0
    // s, and needs its closing newline. A rate of 1500 is written as 1500.000000.
    const EncounterRun run = FlyEncounter(IntruderOne(std::string("ta-only-") + GetParam().name, GetParam().own, 150,
                                                 SetFirst("distance_nm", 12) + SetFirst("ta_only", 1) +
                                                     "0 set quorl/config/ra_rate_fpm=" +
                                                     std::to_string(GetParam().raRateFpm) + "\n"));
    const Observed seen = FirstIntruder(run);
    // Without the TA, a run in which no alert came at all would pass as TA-only.
    EXPECT_TRUE(seen.taStart) << run.out;
    EXPECT_EQ(seen.raStarts, 0) << run.out;
    // A second source for the same promise: raStarts counts from the trace and for the first
    // intruder only, while this looks for an RA line anywhere in the simulator's log.
    EXPECT_EQ(selvara_test::LinesContaining(run.out, "xpsim: TCAS: RA").size(), 0u);
}

// The first four rows change the altitude at one RA rate, since the alert times depend on
// altitude. The last cuts the rate to 300 ft/min, a fifth of the others, and must still raise no
// RA.
INSTANTIATE_TEST_SUITE_P(Altitudes, TaOnlyTest,
                         testing::Values(TaOnlyCase{"At3000Feet", kAt3000, 1500},
                                         TaOnlyCase{"At8000Feet", "", 1500},
                                         TaOnlyCase{"At15000Feet", kAt15000, 1500},
                                         TaOnlyCase{"At30000Feet", "alt_ft=30000,gs_kt=450", 1500},
                                         TaOnlyCase{"SlowRaRate", "", 300}),
                         CaseName());

TEST(TaOnlyScenario, RaisesATaAndNeverAnRa)
{
    // Takes its settings from the scenario file instead of script lines built here, so it covers
    // the file as shipped with the scenarios.
    const EncounterRun run = FlyEncounter(encounter_test::ScenarioSetup("ta-only.txt"));
    const Observed seen = FirstIntruder(run);
    EXPECT_TRUE(seen.taStart);
    EXPECT_EQ(seen.raStarts, 0);
}

struct ReactionCase {
    const char* name;
    EncounterSetup setup;
    // A magnitude: the test compares it with the absolute vertical speed and checks the direction
    // separately.
    double rateFpm;
};

void PrintTo(const ReactionCase& c, std::ostream* os)
{
    PrintSetup(c.setup, os);
    *os << ": moves away at " << c.rateFpm << " ft/min";
}

class RaReactionTest : public testing::TestWithParam<ReactionCase> {};

// During its RA the intruder moves away from the own aircraft at the set rate.
TEST_P(RaReactionTest, MovesAwayVerticallyAtTheSetRate)
{
    const EncounterRun run = FlyEncounter(GetParam().setup);
    const Observed seen = FirstIntruder(run);
    // The moment of the RA is the start of every measurement below, so there is nothing to measure
    // without it.
    ASSERT_TRUE(seen.raStart) << run.out;
    // The fastest second of its vertical motion after the RA, and where that took it.
    const double fastestFpm = encounter_test::FastestVerticalFpm(run.frames, seen.modeS, *seen.raStart, 10.0);
    // Climbing and descending both count here; which of the two is right depends on where the own
    // aircraft is.
    EXPECT_NEAR(std::fabs(fastestFpm), GetParam().rateFpm, 60.0);
    const double ownAboveBefore = encounter_test::OwnAboveIntruderFt(run.frames, seen.modeS, *seen.raStart);
    // Ten seconds on, the same window in which the fastest vertical speed was sought.
    const double ownAboveAfter = encounter_test::OwnAboveIntruderFt(run.frames, seen.modeS, *seen.raStart + 10.0);
    // From level, either way is away.
    if (std::fabs(ownAboveBefore) > 50.0) {
        // Opposite signs mean moving apart. An intruder 200 ft above has the own aircraft at -200,
        // so it must climb: 1500 times -200 is negative. Had it descended, the product would be
        // positive.
        EXPECT_LT(fastestFpm * ownAboveBefore, 0.0) << "moves towards the own aircraft";
    }
    // Shows that the speed was held long enough to matter. At 1500 ft/min ten seconds are worth
    // 250 ft at most, so asking for 100 ft leaves room for the intruder to build up its rate.
    EXPECT_GT(std::fabs(ownAboveAfter), std::fabs(ownAboveBefore) + 100.0);
    EXPECT_TRUE(run.out.find("COLLISION") == std::string::npos);
}

// DefaultRateAbove sets no rate and so pins the default of 1500. The two rows built here start 200
// ft off, beyond the 50 ft limit, so the direction check applies to them, once from above and once
// from below.
INSTANTIATE_TEST_SUITE_P(
    Rates, RaReactionTest,
    testing::Values(ReactionCase{"Scenario", encounter_test::ScenarioSetup("ra-reaction.txt"), 2000},
                    ReactionCase{"DefaultRateAbove",
                                 IntruderOne("ra-above", "", 140,
                                        SetFirst("distance_nm", 12) + SetFirst("ra_reaction_enabled", 1) +
                                            SetFirst("altitude_offset_ft", 200)),
                                 1500},
                    ReactionCase{"FastRateBelow",
                                 IntruderOne("ra-below", "", 140,
                                        SetFirst("distance_nm", 12) + SetFirst("ra_reaction_enabled", 1) +
                                            SetFirst("altitude_offset_ft", -200) +
                                            "0 set quorl/config/ra_rate_fpm=3000\n"),
                                 3000}),
    CaseName());

// Eight wing, eight engine separation, two horizontal and two vertical stabiliser entries, 20 in
// all. The collision test expects that number literally, so a change to this list needs a change
// there.
const std::vector<std::string> kFailures = {
    "rel_wing1L",  "rel_wing1R",  "rel_wing2L",  "rel_wing2R",  "rel_wing3L",  "rel_wing3R",  "rel_wing4L",
    "rel_wing4R",  "rel_engsep0", "rel_engsep1", "rel_engsep2", "rel_engsep3", "rel_engsep4", "rel_engsep5",
    "rel_engsep6", "rel_engsep7", "rel_hstbL",   "rel_hstbR",   "rel_vstb1",   "rel_vstb2"};

// Counts the failures set in one frame. A dataref that is absent from the frame or has no value
// counts as not failed, so a count of 0 alone doesn't show that the datarefs were traced.
int FailedCount(const encounter_test::TracedFrame& frame)
{
    int failed = 0;
    for (const std::string& name : kFailures) {
        const auto it = frame.datarefs.find("sim/operation/failures/" + name);
        // The exact comparison is fine because 6 has an exact floating-point form.
        if (it != frame.datarefs.end() && !it->second.empty() && it->second.front() == 6.0) ++failed;
    }
    return failed;
}

TEST(Collision, FailsAllTwentyAndTheIntruderReturnsFiveSecondsLater)
{
    EncounterSetup setup = encounter_test::ScenarioSetup("collision.txt");
    // Has to come before the flight, since the datarefs to trace are part of the setup. Appending
    // keeps those the setup already asks for.
    for (const std::string& name : kFailures) setup.traceDatarefs.push_back("sim/operation/failures/" + name);
    const EncounterRun run = FlyEncounter(setup);
    const Observed first = FirstIntruder(run);
    // Fatal, as the second id is read next; it belongs to the intruder that comes back after the
    // collision.
    ASSERT_GE(run.intruderIds.size(), 2u) << run.out;
    const Observed second = Observe(run.frames, run.intruderIds[1]);

    // 100 m are 328 ft, so the limit is 378 ft. The intruder is removed as soon as it comes that
    // close, which is why the closest range is not expected to be near 0.
    EXPECT_LT(first.cpaRangeFt, 100.0 / 0.3048 + 50.0);
    for (const auto& frame : run.frames) {
        // Includes the last frame that still shows the intruder: nothing may break before it is
        // gone.
        if (frame.t <= first.lastT) {
            EXPECT_EQ(FailedCount(frame), 0) << "at t=" << frame.t;
        }
    }
    // Also proves that the zeros above were real readings, since untraced datarefs could never
    // reach 20.
    EXPECT_EQ(FailedCount(run.frames.back()), 20);
    // Removed in the collision frame, back 5 s later.
    EXPECT_NEAR(second.firstT - first.lastT, 5.0, 0.1);
    // Index 0 is the first spawn and 1 the return. at() throws if the log has no second spawn,
    // where [] would be undefined.
    EXPECT_EQ(run.spawns.at(1).reason, "no active target");
}

TEST(Collision, DetectionOffLetsItPassThrough)
{
    EncounterSetup setup = IntruderOne("no-collision", "", 110,
                                       SetFirst("distance_nm", 8) + SetFirst("collision_detection_enabled", 0));
    // Replaces the list instead of extending it: one wing is enough to show whether the collision
    // code ran.
    setup.traceDatarefs = {"sim/operation/failures/rel_wing1L"};
    const EncounterRun run = FlyEncounter(setup);
    const Observed seen = FirstIntruder(run);
    // No offset is set, so the intruder goes straight through and the range must come down to
    // about 0, well inside the distance that counts as a collision.
    EXPECT_LT(seen.cpaRangeFt, kRangeToleranceFt);
    EXPECT_NEAR(seen.cpaVerticalFt, 0.0, kVerticalToleranceFt);
    // Unlike FailedCount, at() throws when the dataref is missing, so an untraced value can't pass
    // for an intact wing.
    EXPECT_EQ(run.frames.back().datarefs.at("sim/operation/failures/rel_wing1L").front(), 0.0);
    EXPECT_TRUE(run.out.find("COLLISION") == std::string::npos);
    // A removed intruder would drop out of the trace at about its closest approach; 15 s more show
    // that it was left flying.
    EXPECT_GT(seen.lastT, seen.cpaT + 15.0) << "flies on to the end of its encounter";
}

// The demo as `make demo` runs it: demo.sh with the built xpsim and plug-in, and the timeline
// it prints.
TEST(Demo, TimelineTellsTheWholeEncounter)
{
    selvara_test::TempXPlaneRoot root("encounter-demo");
    const selvara_test::RunResult result = selvara_test::RunDemo(root);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The texts carry the timeline's column padding, so a change to its layout breaks them. The
    // first appearance reads "spawned" and the return "regenerated", which keeps the two apart.
    const std::vector<int> order = selvara_test::LineOrder(
        result.out, {"Own aircraft at the start: 8000 ft, heading 090, 250 kt",
                     "intruder 1 spawned (no active target): ",
                     "TA                 intruder 1 [A00001]", "RA                 intruder 1 [A00001]",
                     "COLLISION          the plug-in breaks the own aircraft and removes intruder 1 [A00001]",
                     "in the last frame before the collision removed intruder 1: ",
                     "failures           20 of 20 failure datarefs set to 6",
                     "clear of conflict  intruder 1 [A00001]", "intruder 1 regenerated (no active target)"});
    // Checks entry by entry so that a failure names the first text that is missing or out of turn.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_GE(order[i], 0) << "timeline entry " << i << ":\n" << result.out;
    // The id ties the line to the first spawn, so the regenerated intruder doesn't add to the
    // count.
    EXPECT_EQ(selvara_test::LinesContaining(result.out, "300 kt, coming from 90 deg right  [A00001]").size(), 1u)
        << result.out;

    // TA and RA as the table has them at 8000 ft, 40 and 25 s before the meeting, which is the
    // collision here.
    const std::vector<std::string> ta = selvara_test::LinesContaining(result.out, "TA                 intruder 1 [A00001]");
    const std::vector<std::string> ra = selvara_test::LinesContaining(result.out, "RA                 intruder 1 [A00001]");
    // Exactly one line each: none would leave ta[0] undefined, and two would mean that the alert
    // was raised again for the same intruder.
    ASSERT_EQ(ta.size(), 1u);
    ASSERT_EQ(ra.size(), 1u);
    // Group 1 captures the number alone: from "40.1 s before the collision" it takes 40.1.
    const std::regex before(R"(([\d.]+) s before the collision)");
    // Holds positions inside the searched string, not a copy, so ta and ra must outlive its use,
    // and each result is read before the next search overwrites it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ta[0], m, before));
    EXPECT_NEAR(std::stod(m[1]), 40.0, kTimingToleranceSec);
    ASSERT_TRUE(std::regex_search(ra[0], m, before));
    EXPECT_NEAR(std::stod(m[1]), 25.0, kTimingToleranceSec);
}

}  // namespace
