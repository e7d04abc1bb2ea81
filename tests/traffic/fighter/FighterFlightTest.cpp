/*
 * Checks the fighter's flight model without a simulator, by calling its functions and comparing
 * the results with hand-worked numbers. The first tests probe single functions: time to approach,
 * spawn distance, break side and wing rock. The later ones share a fixture that flies an own
 * aircraft straight and level, steps the fighter after it frame by frame, and measures where the
 * fighter lies relative to the hold position. Time is a plain number advanced by the fixture, so
 * runs are repeatable and durations are differences between two clock readings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "FighterFlight.h"
#include "Geodesy.h"
#include "Units.h"
#include "support/TestNames.h"

namespace {

constexpr double kFrameSec = 1.0 / 30.0;

TEST(EstimateFighterApproachTime, NothingToCloseTakesNoTime)
{
    // NaN is in the list because it fails ordinary comparisons; an estimate that let it through
    // would return NaN, which is not equal to 0.0 and so fails here. The 0.5 m case shows that a
    // small remaining distance already counts as closed.
    for (double d : {0.5, 0.0, -100.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(EstimateFighterApproachTime(d, 100.0, 200.0), 0.0) << d;
    }
}

TEST(EstimateFighterApproachTime, NeverMoreThanAThousandSeconds)
{
    // At a steady closing speed of 100 m/s, 1e9 m would take 1e7 s. The exact comparison shows
    // that the result is cut to 1000, not merely close to it.
    EXPECT_EQ(EstimateFighterApproachTime(1e9, 100.0, 200.0), 1000.0);
}

TEST(EstimateFighterApproachTime, StopsWhenTheFighterNoLongerCloses)
{
    // Far slower than the own aircraft: after its first speed step it still falls back.
    EXPECT_EQ(EstimateFighterApproachTime(10000.0, 200.0, 0.0), 0.0);
}

TEST(EstimateFighterApproachTime, GrowsWithDistanceAndStaysPhysical)
{
    const double own = 120.0;
    const double fighter = 2.0 * own;
    double previous = 0.0;
    // Distances grow by 30 percent a step, from 1 m to just under 40 km. Equal neighbours are
    // allowed, so a stepped estimate may repeat a value but may not drop.
    for (double d = 1.0; d < 40000.0; d *= 1.3) {
        const double t = EstimateFighterApproachTime(d, own, fighter);
        // Lower bound: the gap divided by the starting closing speed of 240 - 120 = 120 m/s. For
        // 12000 m that is 100 s, so any estimate under 99.75 s would mean the fighter closed
        // faster than it can.
        EXPECT_GE(t, previous) << d;
        // Closing is never faster than twice the own speed minus the own speed, plus a step.
        EXPECT_GE(t + 0.25, d / (fighter - own)) << d;
        previous = t;
    }
}

// Worked out on the first read after a step, it must never hand out an earlier step's estimate.
TEST(FighterTimeToCpa, ReadsTheLatestApproachOnly)
{
    FighterTimeToCpa published;
    EXPECT_EQ(published.get(), -1.0f) << "no approach yet";
    const FighterApproach far{9000.0, 120.0, 240.0};
    const FighterApproach near{300.0, 120.0, 130.0};
    published.set(far);
    EXPECT_EQ(published.get(), static_cast<float>(EstimateFighterApproachTime(9000.0, 120.0, 240.0)));
    // A second read without a new set() must give the same number, whether it is stored or worked
    // out again.
    EXPECT_EQ(published.get(), static_cast<float>(far.timeToCpaSec())) << "read twice";
    published.set(near);
    EXPECT_EQ(published.get(), static_cast<float>(EstimateFighterApproachTime(300.0, 120.0, 130.0)));
    // Shows that the two approaches really differ. If their estimates were equal, the check before
    // this one would also pass on a value left over from the first approach.
    EXPECT_NE(published.get(), static_cast<float>(far.timeToCpaSec()));
    published.set(std::nullopt);
    EXPECT_EQ(published.get(), -1.0f) << "holding: no approach";
}

class FighterSpawnDistance : public testing::TestWithParam<double> {};

TEST_P(FighterSpawnDistance, StartsAboutThirtySecondsOut)
{
    const double own = GetParam();
    // The fighter's speed is based on at least 150 kt (77.17 m/s). With the own aircraft standing
    // still it starts at 154.3 m/s, so it still closes; twice the real own speed would be zero.
    const double base = std::max(150.0 * kMpsPerKnot, own);
    const double distance = FighterSpawnDistanceM(own);
    EXPECT_GE(distance, kMetresPerNm);
    const double t = EstimateFighterApproachTime(distance, own, 2.0 * base);
    if (distance > kMetresPerNm) {
        // The distance is turned back into a time with the same estimate function, so this checks
        // that the two functions agree. Changing the speed model in one of them alone breaks it.
        EXPECT_NEAR(t, 30.0, 0.25);
    } else {
        // The 30 s point lies closer than 1 nm; the fighter never starts closer than that.
        EXPECT_GE(t, 29.75);
    }
}

// In knots: 0, 50, 150, 250, 350, 450, 600.
INSTANTIATE_TEST_SUITE_P(OwnSpeeds, FighterSpawnDistance,
                         testing::Values(0.0, 25.72, 77.17, 128.61, 180.06, 231.5, 308.67));

// One hold direction in degrees relative to the own track, with the expected side: 1 for right, -1
// for left.
struct BreakSideCase {
    double direction;
    double side;
};

void PrintTo(const BreakSideCase& c, std::ostream* os)
{
    *os << "hold position at " << c.direction << " degrees breaks " << (c.side > 0 ? "right" : "left");
}

class FighterBreakSideTest : public testing::TestWithParam<BreakSideCase> {};

TEST_P(FighterBreakSideTest, BreaksToTheSideOfTheHoldPosition)
{
    EXPECT_EQ(FighterBreakSide(GetParam().direction), GetParam().side);
}

// 0 and 180 lie on the track line, on neither side, and are expected to break right. -30 is the
// same direction as 330 and must give left, so directions outside 0 to 360 are covered too.
INSTANTIATE_TEST_SUITE_P(Directions, FighterBreakSideTest,
                         testing::Values(BreakSideCase{90, 1}, BreakSideCase{270, -1}, BreakSideCase{0, 1},
                                         BreakSideCase{180, 1}, BreakSideCase{315, -1}, BreakSideCase{45, 1},
                                         BreakSideCase{-30, -1}),
                         [](const auto& param) { return "Towards" + selvara_test::NumberName(param.param.direction); });

TEST(FighterWingRock, TwoRocksOfTwentyDegreesBetweenFiveAndNineSeconds)
{
    EXPECT_EQ(FighterWingRockRollDeg(5.0), 0.0);
    EXPECT_EQ(FighterWingRockRollDeg(9.0), 0.0);
    EXPECT_EQ(FighterWingRockRollDeg(4.99), 0.0);
    EXPECT_EQ(FighterWingRockRollDeg(-1.0), 0.0);
    EXPECT_EQ(FighterWingRockRollDeg(20.0), 0.0);
    // Two rocks are four half swings, right, left, right, left, with three changes of sign between
    // them. Samples under 0.01 degrees are ignored so that values near a zero crossing are not
    // counted as swings; previous starts at 0, so the first swing is not counted as a change.
    int signChanges = 0;
    double peak = 0.0;
    double previous = 0.0;
    for (double e = 5.0; e < 9.0; e += 0.001) {
        const double roll = FighterWingRockRollDeg(e);
        if (std::fabs(roll) > 0.01 && std::fabs(previous) > 0.01 && (roll > 0) != (previous > 0)) ++signChanges;
        if (std::fabs(roll) > 0.01) previous = roll;
        peak = std::max(peak, std::fabs(roll));
    }
    EXPECT_EQ(signChanges, 3) << "right, left, right, left";
    EXPECT_LE(peak, 20.0);
    // The peak may stay a little below 20 because the swing is faded, but it must pass 18 so that
    // a much weaker rock is noticed.
    EXPECT_GT(peak, 18.0);
    EXPECT_NEAR(FighterWingRockRollDeg(8.999), 0.0, 0.01) << "fades out to level";
}

// The own aircraft flying straight and level.
struct OwnFlight {
    FighterOwnAircraft now{47.0, 8.0, 3048.0, 45.0, 250.0 * kMpsPerKnot};

    void advance(double dt)
    {
        // Track, speed and altitude stay as they are. At 250 kt (128.6 m/s) a frame of 1/30 s
        // moves the aircraft about 4.3 m.
        const GeoPoint next = DestinationPoint(now.latitudeDeg, now.longitudeDeg, now.trackDeg, now.groundSpeedMps * dt);
        now.latitudeDeg = next.latitudeDeg;
        now.longitudeDeg = next.longitudeDeg;
    }
};

class FighterFlightTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Spawns from the current own state, config and clock. A test that changes one of these
        // must call SetUp() again, or it keeps the fighter made from the earlier values.
        fighter = MakeSpawnedFighter(own.now, config, 0xA00001, clock, FighterSpawnDistanceM(own.now.groundSpeedMps));
    }

    // One frame: the own aircraft moves first, then the fighter, as in the simulator.
    FighterStepResult frame()
    {
        clock += kFrameSec;
        // Moving the own aircraft after the fighter would shift the measured offset by one frame
        // of travel, about 4.3 m, which is more than the 1 m formation tolerance used below.
        own.advance(kFrameSec);
        return StepFighter(fighter, own.now, clock, kFrameSec);
    }

    LocalOffset offsetFromOwn() const
    {
        return LatLonToLocalOffset(fighter.latitudeDeg, fighter.longitudeDeg, own.now.latitudeDeg,
                                   own.now.longitudeDeg);
    }

    LocalOffset holdPointOffset() const
    {
        // The hold direction is relative to the track: with track 45 and direction 315 the bearing
        // is 360, so the point lies due north of the own aircraft.
        const double bearing = own.now.trackDeg + config.positionDirDeg;
        const double distance = config.positionDistanceFt * kMetresPerFoot;
        return {BearingToLocalX(bearing, distance), BearingToLocalZ(bearing, distance)};
    }

    // Runs frames until the fighter arrives; returns the time it took, or nothing.
    std::optional<double> flyUntilArrival(double limitSec)
    {
        const double start = clock;
        while (clock - start < limitSec) {
            if (frame().arrived) return clock - start;
        }
        return std::nullopt;
    }

    OwnFlight own;
    FighterConfig config;
    double clock = 100.0;
    FighterState fighter;
};

TEST_F(FighterFlightTest, SpawnsStraightBehindAtTheOwnAltitude)
{
    const LocalOffset offset = offsetFromOwn();
    const double distance = std::hypot(offset.east, offset.south);
    EXPECT_NEAR(distance, FighterSpawnDistanceM(own.now.groundSpeedMps), 1.0);
    // Behind along a 45 degree track: south-west of the own aircraft.
    EXPECT_NEAR(std::atan2(offset.east, -offset.south) * kRadToDeg, -135.0, 0.1);
    EXPECT_EQ(fighter.altitudeM, own.now.altitudeM);
    EXPECT_EQ(fighter.headingDeg, 45.0);
    EXPECT_NEAR(fighter.speedMps, 2.0 * own.now.groundSpeedMps, 1e-9);
    EXPECT_EQ(fighter.phase, kFighterApproach);
    EXPECT_EQ(fighter.breakSide, -1.0) << "hold position 315 lies on the left";
}

TEST_F(FighterFlightTest, CatchesUpAndArrivesWithinTheWindow)
{
    double firstEstimate = -1.0;
    double climbedFt = 0.0;
    const double start = clock;
    std::optional<double> arrival;
    while (clock - start < 120.0 && !arrival) {
        const double altitudeBefore = fighter.altitudeM;
        const FighterStepResult step = frame();
        if (firstEstimate < 0.0 && step.approach) firstEstimate = step.approach->timeToCpaSec();
        // The own aircraft stays level and the fighter spawns at its altitude, so the summed
        // changes equal the height above it at arrival.
        climbedFt += (fighter.altitudeM - altitudeBefore) / kMetresPerFoot;
        EXPECT_LE(std::fabs(step.verticalSpeedMps), 3000.0 * kMpsPerFpm + 1e-9);
        if (step.arrived) arrival = clock - start;
    }
    ASSERT_TRUE(arrival) << "no arrival within 120 s";
    EXPECT_NEAR(*arrival, firstEstimate, 0.15 * firstEstimate) << "the estimate predicts the approach";
    EXPECT_EQ(fighter.phase, kFighterHold);
    EXPECT_NEAR(climbedFt, 50.0, 20.0) << "climbed to the altitude offset";
    const LocalOffset at = offsetFromOwn();
    const LocalOffset hold = holdPointOffset();
    EXPECT_LT(std::hypot(at.east - hold.east, at.south - hold.south), 20.0);
}

TEST_F(FighterFlightTest, HoldsFormationAndRocksOnceAfterArrival)
{
    ASSERT_TRUE(flyUntilArrival(120.0));
    const double arrivedAt = clock;
    double worstErrorM = 0.0;
    double firstRoll = -1.0;
    double lastRoll = -1.0;
    while (clock - arrivedAt < 60.0) {
        frame();
        const LocalOffset at = offsetFromOwn();
        const LocalOffset hold = holdPointOffset();
        // Arrival is declared near the hold point, not on it, so the first 2 s are left out while
        // the fighter settles.
        if (clock - arrivedAt > 2.0) worstErrorM = std::max(worstErrorM, std::hypot(at.east - hold.east, at.south - hold.south));
        if (fighter.rollDeg != 0.0) {
            if (firstRoll < 0.0) firstRoll = clock - arrivedAt;
            lastRoll = clock - arrivedAt;
        }
        EXPECT_EQ(fighter.phase, kFighterHold);
    }
    EXPECT_LT(worstErrorM, 1.0);
    EXPECT_NEAR(fighter.headingDeg, own.now.trackDeg, 0.01);
    EXPECT_NEAR(fighter.speedMps, own.now.groundSpeedMps, 0.01);
    EXPECT_NEAR(fighter.altitudeM, own.now.altitudeM + 50.0 * kMetresPerFoot, 0.01);
    EXPECT_NEAR(firstRoll, 5.0, 2 * kFrameSec);
    // Roll is exactly 0 outside the rock. A second rock anywhere in the 60 s would push lastRoll
    // past 9, so this also proves that it rocks once.
    EXPECT_NEAR(lastRoll, 9.0, 2 * kFrameSec);
}

TEST_F(FighterFlightTest, AdvancesThenBreaksAwayClimbingAndEnds)
{
    ASSERT_TRUE(flyUntilArrival(120.0));
    // 300 frames are 10 s, enough for the wing rock after arrival to end at 9 s.
    for (int i = 0; i < 300; ++i) frame();
    // Switched off: the engine starts the advance.
    fighter.phase = kFighterAdvance;
    // Set together with the phase, so the time in the advance counts from now and not from the
    // arrival 10 s earlier.
    fighter.phaseStartSec = clock;
    const double advanceStart = clock;
    const auto along = [&] {
        const LocalOffset o = offsetFromOwn();
        // Projects the offset on the track direction; the minus turns south into north. On a 45
        // degree track, 70.7 m east and 70.7 m north give 100 m ahead.
        return o.east * std::sin(own.now.trackDeg * kDegToRad) - o.south * std::cos(own.now.trackDeg * kDegToRad);
    };
    const double alongAtStart = along();
    std::optional<double> breakAt;
    while (!breakAt) {
        ASSERT_LT(clock - advanceStart, 10.0);
        if (frame().breakingAway) breakAt = clock - advanceStart;
    }
    EXPECT_NEAR(*breakAt, 6.0, 1.5 * kFrameSec);
    EXPECT_GT(along() - alongAtStart, 50.0) << "moved ahead of its hold position";
    EXPECT_EQ(fighter.phase, kFighterBreakAway);

    const double breakHeading = fighter.breakStartHeadingDeg;
    const double breakStart = clock;
    const double altitudeAtBreak = fighter.altitudeM;
    double turnedAfterFourSec = 0.0;
    std::optional<double> endAt;
    while (!endAt) {
        ASSERT_LT(clock - breakStart, 25.0);
        const FighterStepResult step = frame();
        if (step.finished) {
            endAt = clock - breakStart;
            break;
        }
        // Keeps the last value up to 4 s. The wrap folds the difference into half a turn either
        // way: from heading 45 to 315 is 270, which becomes -90, a left turn.
        if (clock - breakStart <= 4.0) turnedAfterFourSec = WrapLongitude(fighter.headingDeg - breakHeading);
        EXPECT_LE(std::fabs(step.verticalSpeedMps), 8000.0 * kMpsPerFpm + 1e-9);
    }
    EXPECT_NEAR(*endAt, 20.0, 1.5 * kFrameSec);
    EXPECT_NEAR(turnedAfterFourSec, -90.0, 0.5) << "a 90 degree turn to the left, the side of the hold position";
    EXPECT_NEAR(WrapLongitude(fighter.headingDeg - breakHeading), -90.0, 1e-6);
    // 8000 ft/min for 20 s gives at most about 2667 ft, so 2000 ft leaves room for the climb to
    // build up.
    EXPECT_GT((fighter.altitudeM - altitudeAtBreak) / kMetresPerFoot, 2000.0) << "steep climb";
}

TEST_F(FighterFlightTest, SlowOwnAircraftUsesTheBaseSpeed)
{
    own.now.groundSpeedMps = 0.0;
    // The fixture has already spawned a fighter for 250 kt; this replaces it with one made for a
    // standing own aircraft.
    SetUp();
    EXPECT_NEAR(fighter.speedMps, 300.0 * kMpsPerKnot, 1e-9) << "twice 150 kt";
}

}  // namespace
