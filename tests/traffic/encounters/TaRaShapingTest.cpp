/*
 * Exercises three steps that shape an intruder's flight around a TCAS advisory: stretching the
 * time from TA to RA through its speed, fleeing vertically so that a TA does not become an RA, and
 * starting or clearing the RA itself. The steps hand results on through a TargetState, which keeps
 * the band's start time, the frozen and refused flags and the vertical senses between calls. Tests
 * that need history therefore call a function again on the same state, moving the clock and the
 * time to closest approach by hand, and check both the returned outcome and what remains in the
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TaRaShaping.h"
#include "Units.h"
#include "support/CaseName.h"
#include "support/TestNames.h"

namespace {

// Stands for "not closing" in the RA tests; the stretch and fly-away tests pass a time of -1 for
// the same condition.
constexpr double kInf = std::numeric_limits<double>::infinity();
const TcasSensitivityRow& Row3000 = TcasSensitivityTable::rowFor(3000.0f);  // 30/20 s
const TcasSensitivityRow& Row8000 = TcasSensitivityTable::rowFor(8000.0f);  // 40/25 s

// A straight-in geometry: intruder north of a stationary own aircraft, flying south.
StretchInputs Straight(double rangeM, double extendSec, double tcpaPrevSec, double nowSec)
{
    // The time to closest approach is set by hand, not derived from range and speed, so a test can
    // place the intruder anywhere in the TA window at any distance.
    StretchInputs in;
    in.extendSec = extendSec;
    in.ownAglFt = 8000.0;
    in.tcpaPrevSec = tcpaPrevSec;
    in.nowSec = nowSec;
    // One frame of 0.05 s with a lag constant of one second gives the factor 1 - exp(-0.05), about
    // 0.049, in the expected speeds below.
    in.frameStepSec = 0.05;
    // The position is relative to the own aircraft, and a negative second coordinate lies to the
    // north, so the southward track points straight at it.
    in.intruder = {0.0, -rangeM};
    in.track = DirectionOf(180.0);
    in.ownVelocity = {0.0, 0.0};
    return in;
}

TargetState Flying(double speedMps)
{
    TargetState state;
    state.speedMps = speedMps;
    // 2438.4 m is 8000 ft, the same altitude that Ra() gives the own aircraft, so an unchanged
    // state counts as level with it.
    state.altitudeM = 2438.4;
    return state;
}

TEST(Stretch, ExtensionWithinTheNativeIntervalNeverEntersTheBand)
{
    TargetState state = Flying(150.0);
    // 29 s is already inside the 30 s TA window, so only the short extension of 5 s, against a
    // native interval of 10 s, keeps the band from being entered.
    const StretchOutcome out = StretchTaToRa(state, Row3000, Straight(4500, 5.0, 29.0, 100.0));
    EXPECT_FALSE(out.entered);
    EXPECT_FALSE(out.rampActive);
    EXPECT_FALSE(state.taBandSince);
    EXPECT_DOUBLE_EQ(state.speedMps, 150.0);
}

// The band is entered when the extension is longer than the native TA-to-RA interval less one
// second: the ramp runs from one second below the TA time to one second above the RA time.
struct EntryCase {
    // Becomes part of the test's name through CaseName(), so it must be unique within the suite
    // and hold only letters, digits and underscores.
    const char* name;
    float elevationFt;
    double extendSec;
    bool enters;
    double dwellSec;  // what the plan adds to the time to closest approach
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << "extension " << c.extendSec << " s at " << c.elevationFt << " ft: " << (c.enters ? "enters" : "stays out")
        << ", " << c.dwellSec << " s added";
}

class StretchEntryTest : public testing::TestWithParam<EntryCase> {};

// The threshold is the TA time less the RA time less one second. At 8000 ft that is 40 - 25 - 1 =
// 14 s: an extension of 14 s adds nothing and stays out, while 14.5 s enters and adds 0.5 s.
TEST_P(StretchEntryTest, EntersOnlyAboveTheNativeIntervalLessOneSecond)
{
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(GetParam().elevationFt);
    TargetState state = Flying(150.0);
    // The last time to closest approach equals the row's TA time, which is the inclusive edge of
    // the window, so the extension alone decides the outcome.
    const StretchOutcome out = StretchTaToRa(state, row, Straight(6000, GetParam().extendSec, row.taTimeSec, 100.0));
    EXPECT_EQ(out.entered, GetParam().enters);
    EXPECT_EQ(state.taBandSince.has_value(), GetParam().enters);
    EXPECT_DOUBLE_EQ(ExtensionDwellSec(GetParam().extendSec, row), GetParam().dwellSec);
}

INSTANTIATE_TEST_SUITE_P(Boundary, StretchEntryTest,
                         testing::Values(EntryCase{"NativeLessOneAt8000Feet", 8000.0f, 14.0, false, 0.0},
                                         EntryCase{"JustAboveNativeLessOneAt8000Feet", 8000.0f, 14.5, true, 0.5},
                                         EntryCase{"NativeAt8000Feet", 8000.0f, 15.0, true, 1.0},
                                         EntryCase{"NativeLessOneAt3000Feet", 3000.0f, 9.0, false, 0.0},
                                         EntryCase{"NativeAt3000Feet", 3000.0f, 10.0, true, 1.0},
                                         EntryCase{"NativeAt15000Feet", 15000.0f, 15.0, true, 1.0}),
                         CaseName());

TEST(Stretch, EntersAtTheTaTimeAndRampsTheTimeToClosestApproach)
{
    TargetState state = Flying(150.0);
    StretchOutcome out = StretchTaToRa(state, Row8000, Straight(6000, 20.0, 41.0, 100.0));
    EXPECT_FALSE(out.entered) << "outside the TA window";

    // Exactly 40 s is enough to enter. The clock value of this call is stored as the band's start,
    // and later calls measure their progress from it.
    out = StretchTaToRa(state, Row8000, Straight(6000, 20.0, 40.0, 100.0));
    EXPECT_TRUE(out.entered);
    EXPECT_TRUE(out.rampActive);
    ASSERT_TRUE(state.taBandSince);
    EXPECT_EQ(*state.taBandSince, 100.0);
    // 6000 m at a time to go of 39 s wants 153.8 m/s; the speed lags towards it.
    const double wanted = 6000.0 / 39.0;
    // The speed moves only about 4.9 percent of the way in this frame, from 150 to roughly 150.19
    // m/s, so entering the band causes no jump.
    EXPECT_NEAR(state.speedMps, 150.0 + (wanted - 150.0) * (1.0 - std::exp(-0.05)), 1e-9);
    EXPECT_TRUE(state.wasReachable);

    // Half way through the band the wanted time to go is half way from 39 to 26 s.
    const double speedBefore = state.speedMps;
    // 10 of the 20 s have passed since entry at 100, so the wanted time is 39 - 0.5 * 13 = 32.5 s.
    // The 35 s passed in only has to lie in the TA window; the ramp does not use it as its target.
    out = StretchTaToRa(state, Row8000, Straight(4000, 20.0, 35.0, 110.0));
    EXPECT_TRUE(out.rampActive);
    EXPECT_NEAR(state.speedMps, speedBefore + (4000.0 / 32.5 - speedBefore) * (1.0 - std::exp(-0.05)), 1e-9);
}

TEST(Stretch, FreezesTheSpeedWhenTheRampIsComplete)
{
    TargetState state = Flying(150.0);
    StretchTaToRa(state, Row8000, Straight(6000, 20.0, 40.0, 100.0));
    const double speed = state.speedMps;
    // At 120 the full extension of 20 s has elapsed since entry. The completing call must leave
    // the speed as it was, even though 3000 m at 26 s would ask for about 115 m/s.
    const StretchOutcome out = StretchTaToRa(state, Row8000, Straight(3000, 20.0, 27.0, 120.0));
    EXPECT_TRUE(out.completed);
    EXPECT_FALSE(out.rampActive);
    EXPECT_TRUE(state.rampFrozen);
    // The start time is dropped on completion, so rampFrozen alone must stop a later call from
    // opening a second band in the same TA window.
    EXPECT_FALSE(state.taBandSince);
    EXPECT_DOUBLE_EQ(state.speedMps, speed);
    // Frozen: later frames leave everything alone.
    EXPECT_FALSE(StretchTaToRa(state, Row8000, Straight(2000, 20.0, 20.0, 125.0)).rampActive);
    EXPECT_DOUBLE_EQ(state.speedMps, speed);
}

TEST(Stretch, LeavesTheBandOutsideTheTaWindow)
{
    TargetState state = Flying(150.0);
    StretchTaToRa(state, Row8000, Straight(6000, 20.0, 40.0, 100.0));
    // A negative time means the range is no longer closing. The stored start has to go as well, or
    // a later entry would resume with stale progress.
    const StretchOutcome out = StretchTaToRa(state, Row8000, Straight(6000, 20.0, -1.0, 101.0));
    EXPECT_FALSE(out.rampActive);
    EXPECT_FALSE(state.taBandSince);
}

struct OffCase {
    const char* name;
    double extendSec;
    double aglFt;
    bool raActive;
};

void PrintTo(const OffCase& c, std::ostream* os)
{
    *os << "extension " << c.extendSec << " s, " << c.aglFt << " ft above ground" << (c.raActive ? ", RA on" : "");
}

// Each case starts with the band already open and changes one condition, which shows that an open
// ramp is cancelled as well as not begun.
class StretchOffTest : public testing::TestWithParam<OffCase> {};

TEST_P(StretchOffTest, LeavesTheBand)
{
    TargetState state = Flying(150.0);
    // Set directly, as if the band had been entered ten seconds before the call at 100.
    state.taBandSince = 90.0;
    state.raActive = GetParam().raActive;
    StretchInputs in = Straight(6000, GetParam().extendSec, 35.0, 100.0);
    // The limit is exclusive: at exactly 1000 ft above ground the stretch is already off.
    in.ownAglFt = GetParam().aglFt;
    EXPECT_FALSE(StretchTaToRa(state, Row8000, in).rampActive);
    EXPECT_FALSE(state.taBandSince);
    EXPECT_DOUBLE_EQ(state.speedMps, 150.0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, StretchOffTest,
                         testing::Values(OffCase{"NoExtension", 0.0, 8000.0, false},
                                         OffCase{"AtOneThousandFeetAboveGround", 20.0, 1000.0, false},
                                         OffCase{"DuringTheRa", 20.0, 8000.0, true}),
                         CaseName());

// One hundred knots is about 51.4 m/s, twice what this geometry asks for. The outcome reports both
// entered and abandoned, because the band is opened and given up within the same call, and the
// speed must not have been touched by then.
TEST(Stretch, AbandonsWhenTheRampWouldNeedLessThanOneHundredKnots)
{
    TargetState state = Flying(150.0);
    // 1000 m at 39 s to go wants 25.6 m/s.
    const StretchOutcome out = StretchTaToRa(state, Row8000, Straight(1000, 20.0, 39.5, 100.0));
    EXPECT_TRUE(out.entered);
    EXPECT_TRUE(out.abandoned);
    EXPECT_FALSE(out.rampActive);
    EXPECT_NEAR(out.abandonSpeedMps, 1000.0 / 39.0, 1e-9);
    // The whole of the speed closes the range on a head-on track, so the coefficient is 1. It
    // falls as the track turns away from the line of sight.
    EXPECT_NEAR(out.coeffS, 1.0, 1e-12);
    EXPECT_FALSE(state.taBandSince);
    EXPECT_DOUBLE_EQ(state.speedMps, 150.0);
}

TEST(Stretch, AbandonsWhenTheTrackDoesNotCloseTheRange)
{
    TargetState state = Flying(150.0);
    StretchInputs in = Straight(6000, 20.0, 39.5, 100.0);
    // With no component along the line of sight, no speed can produce the wanted time to go. The
    // reported speed is then 0 rather than the result of a division by nearly nothing.
    in.track = DirectionOf(90.0);  // flying across the line of sight
    const StretchOutcome out = StretchTaToRa(state, Row8000, in);
    EXPECT_TRUE(out.abandoned);
    EXPECT_EQ(out.abandonSpeedMps, 0.0);
}

struct PassCase {
    const char* name;
    // The track runs due south, so this sideways offset is also the distance at which the intruder
    // would pass.
    double sidewaysM;     // where the intruder's present track passes the own aircraft
    double setMissM;      // the lateral offset the settings ask for
    double setVerticalFt;
    bool refused;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << "track passing " << c.sidewaysM << " m away, set to pass " << c.setMissM << " m and " << c.setVerticalFt
        << " ft: " << (c.refused ? "abandoned for good" : "ramps");
}

class StretchPassTest : public testing::TestWithParam<PassCase> {};

// A ramp whose present speed flies the intruder into the own aircraft, when the settings do
// not, is abandoned on the way in and never entered again in the encounter.
TEST_P(StretchPassTest, AbandonsForGoodARampThatWouldCollide)
{
    const PassCase& c = GetParam();
    TargetState state = Flying(150.0);
    StretchInputs in = Straight(6000, 20.0, 39.5, 100.0);
    // The offset lengthens the range only slightly: 99 m aside at 6000 m gives about 6000.8 m, and
    // the closing coefficient stays just below 1.
    in.intruder.x = c.sidewaysM;
    in.setMissM = c.setMissM;
    in.setVerticalFt = c.setVerticalFt;
    const StretchOutcome out = StretchTaToRa(state, Row8000, in);
    EXPECT_TRUE(out.entered);
    EXPECT_EQ(out.abandoned, c.refused);
    EXPECT_EQ(out.rampActive, !c.refused);
    // The refusal is stored in the state, unlike the plain abandonment in the outcome, and so
    // outlasts this call.
    EXPECT_EQ(state.stretchRefused, c.refused);
    if (c.refused) {
        EXPECT_DOUBLE_EQ(state.speedMps, 150.0);
        // The reported speed is the range over 39 s, divided by the part of the speed that closes
        // the range.
        EXPECT_NEAR(out.abandonSpeedMps, Length(in.intruder) / 39.0 / out.coeffS, 1e-9);
    }

    // Later in the TA window: a refused stretch stays off, any other runs on.
    in.nowSec = 101.0;
    // 38 s is well inside the TA window, and the extension is unchanged, so without the stored
    // refusal this call would enter the band again.
    in.tcpaPrevSec = 38.0;
    const double speed = state.speedMps;
    const StretchOutcome later = StretchTaToRa(state, Row8000, in);
    EXPECT_FALSE(later.entered);
    EXPECT_FALSE(later.abandoned);
    EXPECT_EQ(later.rampActive, !c.refused);
    if (c.refused) {
        EXPECT_FALSE(state.taBandSince);
        EXPECT_DOUBLE_EQ(state.speedMps, speed);
    }
}

// The present track counts as a collision at 99 m but not at 101 m. The settings excuse it when
// they ask for a pass well above, as with 500 ft, or for a collision, which still includes 100 m
// aside and 100 ft below.
INSTANTIATE_TEST_SUITE_P(
    Passes, StretchPassTest,
    testing::Values(PassCase{"StraightAtItSetToPassAside", 0.0, 500.0, 0.0, true},
                    PassCase{"JustInsideTheLimitSetToPassAside", 99.0, 500.0, 50.0, true},
                    PassCase{"JustOutsideTheLimit", 101.0, 500.0, 0.0, false},
                    PassCase{"SetToPassAbove", 0.0, 500.0, 500.0, false},
                    PassCase{"SetToCollide", 0.0, 0.0, 0.0, false},
                    PassCase{"SetToCollideAtTheLimit", 30.0, 100.0, -100.0, false}),
    CaseName());

// The reference TCAS II altitude thresholds for RAs, per row of the sensitivity table.
struct FlyAwayCase {
    float elevationFt;
    double raThresholdFt;
};

void PrintTo(const FlyAwayCase& c, std::ostream* os)
{
    *os << "at " << c.elevationFt << " ft the RA band is " << c.raThresholdFt << " ft";
}

class FlyAwayTest : public testing::TestWithParam<FlyAwayCase> {};

// Starting at the TA, the escape must be outside the RA altitude band when the RA would be due.
TEST_P(FlyAwayTest, LeavesTheRaAltitudeBandBeforeTheRaTime)
{
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(GetParam().elevationFt);
    TargetState state = Flying(150.0);
    state.altitudeM = GetParam().elevationFt * kMetresPerFoot;
    // Own aircraft and intruder are at the same altitude, and this tie must resolve to a climb.
    FlyAwayInputs in{true, row.taTimeSec, state.altitudeM, 1500.0};
    ASSERT_TRUE(StartTaOnlyFlyAway(state, row, in));
    EXPECT_TRUE(state.taOnlyFleeing);
    EXPECT_EQ(state.fleeSense, 1);
    // The escape is at least twice the RA rate of 1500 ft/min. On a 40/25 s row 3000 ft/min is
    // enough: 50 ft/s for 14 s makes 700 ft. A 30/20 s row leaves 9 s and only 450 ft at that
    // rate, so a 600 ft band needs more than 4000 ft/min.
    const double rateMps = FlyAwayVerticalSpeedMps(state, 1500.0);
    EXPECT_GE(rateMps, 2 * 1500.0 * kMpsPerFpm);
    // The second taken off the interval keeps a margin, so the band is left before the RA would
    // fall due, not just at that moment.
    const double climbedFt = rateMps * (row.taTimeSec - row.raTimeSec - 1.0) / kMetresPerFoot;
    EXPECT_GT(climbedFt, GetParam().raThresholdFt);
    // Never more than the 6000 ft/min the intruder is allowed.
    EXPECT_LE(rateMps, kMaxVerticalSpeedMps);
}

INSTANTIATE_TEST_SUITE_P(Bands, FlyAwayTest,
                         testing::Values(FlyAwayCase{2000.0f, 600}, FlyAwayCase{4000.0f, 600},
                                         FlyAwayCase{8000.0f, 600}, FlyAwayCase{15000.0f, 600},
                                         FlyAwayCase{30000.0f, 700}, FlyAwayCase{45000.0f, 800}),
                         [](const auto& param) { return "At" + selvara_test::NumberName(param.param.elevationFt) + "Feet"; });

TEST(FlyAway, FastRaRateIsKept)
{
    TargetState state = Flying(150.0);
    StartTaOnlyFlyAway(state, Row8000, {true, 40.0, state.altitudeM, 3000.0});
    // Doubling 3000 ft/min gives exactly 6000 ft/min, which is also the upper limit, so neither
    // the minimum climb nor the cap alters it.
    EXPECT_DOUBLE_EQ(FlyAwayVerticalSpeedMps(state, 3000.0), 6000.0 * kMpsPerFpm);
}

TEST(FlyAway, DescendsWhenBelowTheOwnAircraft)
{
    TargetState state = Flying(150.0);
    // One metre is enough to decide the sense; there is no dead band around the own altitude.
    StartTaOnlyFlyAway(state, Row8000, {true, 38.0, state.altitudeM + 1.0, 1500.0});
    EXPECT_EQ(state.fleeSense, -1);
    EXPECT_LT(FlyAwayVerticalSpeedMps(state, 1500.0), 0.0);
}

struct NoFlyAwayCase {
    const char* name;
    bool taOnly;
    double tcpaPrevSec;
};

void PrintTo(const NoFlyAwayCase& c, std::ostream* os)
{
    *os << (c.taOnly ? "TA-only" : "not TA-only") << ", last time to closest approach " << c.tcpaPrevSec << " s";
}

class NoFlyAwayTest : public testing::TestWithParam<NoFlyAwayCase> {};

TEST_P(NoFlyAwayTest, DoesNotStart)
{
    TargetState state = Flying(150.0);
    // Each case breaks one condition for Row8000: the mode, the 40 s TA time, or the closing
    // range. The own altitude of 0 plays no part in the refusal.
    EXPECT_FALSE(StartTaOnlyFlyAway(state, Row8000, {GetParam().taOnly, GetParam().tcpaPrevSec, 0.0, 1500.0}));
    EXPECT_FALSE(state.taOnlyFleeing);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoFlyAwayTest,
                         testing::Values(NoFlyAwayCase{"NotTaOnly", false, 30.0},
                                         NoFlyAwayCase{"BeforeTheTa", true, 40.5},
                                         NoFlyAwayCase{"NotClosing", true, -1.0}),
                         CaseName());

TEST(FlyAway, StartsOnlyOnce)
{
    TargetState state = Flying(150.0);
    ASSERT_TRUE(StartTaOnlyFlyAway(state, Row8000, {true, 40.0, state.altitudeM, 1500.0}));
    // 30 s still lies in the TA window, so the second call is refused only because the first one
    // marked the state as fleeing.
    EXPECT_FALSE(StartTaOnlyFlyAway(state, Row8000, {true, 30.0, state.altitudeM, 1500.0}));
}

// The defaults meet every RA condition other than time and vertical separation, so a case names
// just what it varies.
RaInputs Ra(double tcpaSec, double verticalSepFt, double aglFt = 8000.0, bool taOnly = false)
{
    return {tcpaSec, verticalSepFt, aglFt, 2438.4, taOnly};
}

void PrintRaInputs(const RaInputs& in, std::ostream* os)
{
    *os << "closest approach in " << in.tcpaSec << " s, " << in.verticalSepFt << " ft apart, " << in.ownAglFt
        << " ft above ground" << (in.taOnly ? ", TA-only" : "");
}

struct RaStartCase {
    const char* name;
    RaInputs in;
    bool starts;
};

void PrintTo(const RaStartCase& c, std::ostream* os)
{
    PrintRaInputs(c.in, os);
}

class RaStartTest : public testing::TestWithParam<RaStartCase> {};

TEST_P(RaStartTest, StartsOnlyInsideTheRaTimeAndAltitudeAboveOneThousandFeet)
{
    TargetState state = Flying(150.0);
    // The change is reported only in the call that makes it, while raActive holds the lasting
    // state; both have to agree here because each case makes a single call.
    EXPECT_EQ(UpdateRaState(state, Row8000, GetParam().in) == RaChange::Started, GetParam().starts);
    EXPECT_EQ(state.raActive, GetParam().starts);
}

// For Row8000 the time of 25 s and the separation of 350 ft are inclusive, but the height is not:
// exactly 1000 ft above ground starts no RA.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaStartTest,
    testing::Values(RaStartCase{"AtTheRaTime", Ra(25.0, 0.0), true},
                    RaStartCase{"BeforeTheRaTime", Ra(25.01, 0.0), false},
                    RaStartCase{"AtTheVerticalThreshold", Ra(20.0, 350.0), true},
                    RaStartCase{"AboveTheVerticalThreshold", Ra(20.0, 350.5), false},
                    RaStartCase{"NotClosing", Ra(kInf, 0.0), false},
                    RaStartCase{"AtOneThousandFeetAboveGround", Ra(20.0, 0.0, 1000.0), false},
                    RaStartCase{"TaOnly", Ra(20.0, 0.0, 8000.0, true), false}),
    CaseName());

TEST(RaState, LevelIntruderClimbsAwayOneBelowDescends)
{
    TargetState level = Flying(150.0);
    UpdateRaState(level, Row8000, Ra(20.0, 0.0));
    EXPECT_EQ(level.raSense, 1);

    TargetState below = Flying(150.0);
    // 2400 m is 38.4 m below the own aircraft, which is the 126 ft passed as the separation. The
    // sense comes from the altitudes, since the separation carries no sign here.
    below.altitudeM = 2400.0;
    UpdateRaState(below, Row8000, Ra(20.0, 126.0));
    EXPECT_EQ(below.raSense, -1);
}

TEST(RaState, StartingInTheTaBandFreezesTheRamp)
{
    TargetState state = Flying(150.0);
    state.taBandSince = 95.0;
    UpdateRaState(state, Row8000, Ra(24.0, 0.0));
    // Freezing hands the speed over to the RA as it stands. Were only the start time cleared, the
    // stretch could begin afresh after the RA.
    EXPECT_TRUE(state.rampFrozen);
    EXPECT_FALSE(state.taBandSince);
}

struct RaClearCase {
    const char* name;
    RaInputs in;
    bool clears;
};

void PrintTo(const RaClearCase& c, std::ostream* os)
{
    PrintRaInputs(c.in, os);
}

class RaClearTest : public testing::TestWithParam<RaClearCase> {};

TEST_P(RaClearTest, ClearsOutsideTheRaConditions)
{
    TargetState state = Flying(150.0);
    // Builds an RA already in progress, with the frozen ramp it would have left behind.
    state.raActive = true;
    state.raSense = 1;
    state.rampFrozen = true;
    const bool cleared = UpdateRaState(state, Row8000, GetParam().in) == RaChange::Cleared;
    EXPECT_EQ(cleared, GetParam().clears);
    EXPECT_EQ(state.raActive, !GetParam().clears);
    EXPECT_EQ(state.rampFrozen, !GetParam().clears);
    // Clearing undoes the active flag, the sense and the frozen ramp together, and records
    // raResolved as the trace of an RA that has ended.
    EXPECT_EQ(state.raResolved, GetParam().clears);
    EXPECT_EQ(state.raSense, GetParam().clears ? 0 : 1);
}

// The limits match those for starting, with no wider margin for leaving: 25.5 s and 351 ft, just
// past 25 s and 350 ft, already end the RA.
INSTANTIATE_TEST_SUITE_P(Cases, RaClearTest,
                         testing::Values(RaClearCase{"StillInside", Ra(10.0, 100.0), false},
                                         RaClearCase{"NotClosing", Ra(kInf, 0.0), true},
                                         RaClearCase{"BeyondTheRaTime", Ra(25.5, 0.0), true},
                                         RaClearCase{"VerticallyClear", Ra(10.0, 351.0), true}),
                         CaseName());

}  // namespace
