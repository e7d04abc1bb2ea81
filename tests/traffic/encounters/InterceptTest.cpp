/*
 * Checks the flat geometry that steers an intruder: the intercept solve, the sideways offset at
 * the closest point, the vertical speed towards an altitude offset, and the pass distance and
 * time. Vectors are in metres with x east and z south, so a track of 0 degrees points to negative
 * z. Each function is called directly with numbers small enough to verify by hand, and no
 * simulator or shared state is involved. Most groups are tables of cases, with a PrintTo that
 * spells out the failing row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EncounterGeometry.h"
#include "Units.h"
#include "support/CaseName.h"
#include "support/TestNames.h"

namespace {

// Passed where the tracks cross, as the crossing itself then fixes the time.
constexpr double kNoPlan = 0.0;

TEST(Intercept, CrossingTracksMeetWhereTheAimPathCrossesTheIntruderLine)
{
    // Own eastbound at 100 m/s from the aim point; intruder 5 km east, 6 km south, northbound.
    const Intercept i = SolveIntercept({5000, 6000}, {0, 0}, {100, 0}, DirectionOf(0), kNoPlan);
    ASSERT_TRUE(i.exists);
    // The own aircraft needs 5000 / 100 = 50 s to reach the intruder's line, and the intruder has
    // 6000 m to fly in that time: 120 m/s.
    EXPECT_NEAR(i.timeSec, 50.0, 1e-9);
    EXPECT_NEAR(i.speedMps, 120.0, 1e-9);
    EXPECT_NEAR(i.missM, 0.0, 1e-6);
}

TEST(Intercept, AimPointOffsetIsMetNotTheOwnPosition)
{
    // The intruder also starts 300 m further south, so it still has 6000 m to fly. Steering for
    // the own position instead would need 6300 / 50 = 126 m/s.
    const FlatVector aim{0, 300};  // 300 m south of the own aircraft
    const Intercept i = SolveIntercept({5000, 6300}, aim, {100, 0}, DirectionOf(0), kNoPlan);
    ASSERT_TRUE(i.exists);
    EXPECT_NEAR(i.timeSec, 50.0, 1e-9);
    EXPECT_NEAR(i.speedMps, 120.0, 1e-9);
}

TEST(Intercept, CommandedSpeedIsLimitedAndTheMissReportsTheShortfall)
{
    // 30 km to fly in 50 s would need 600 m/s.
    const Intercept i = SolveIntercept({5000, 30000}, {0, 0}, {100, 0}, DirectionOf(0), kNoPlan);
    ASSERT_TRUE(i.exists);
    EXPECT_DOUBLE_EQ(i.speedMps, kMaxCommandSpeedMps);
    // The miss is what remains of the 30 km after 50 s at the highest speed. The solution still
    // exists, so a caller has to look at missM to learn that the meeting fails.
    EXPECT_NEAR(i.missM, 30000 - kMaxCommandSpeedMps * 50.0, 1e-6);

    // 500 m in 50 s would need 10 m/s, which is raised to the lowest speed.
    const Intercept slow = SolveIntercept({5000, 500}, {0, 0}, {100, 0}, DirectionOf(0), kNoPlan);
    ASSERT_TRUE(slow.exists);
    EXPECT_DOUBLE_EQ(slow.speedMps, kMinCommandSpeedMps);
}

// Lets the PrintTo functions below stream a vector directly.
std::ostream& operator<<(std::ostream& os, FlatVector v)
{
    return os << "x " << selvara_test::NumberText(v.x) << " z " << selvara_test::NumberText(v.z);
}

struct NoSolutionCase {
    const char* name;
    FlatVector intruder;
    FlatVector ownVelocity;
};

void PrintTo(const NoSolutionCase& c, std::ostream* os)
{
    *os << "intruder at " << c.intruder << ", own velocity " << c.ownVelocity;
}

class NoInterceptTest : public testing::TestWithParam<NoSolutionCase> {};

TEST_P(NoInterceptTest, HasNoSolutionAndAnInfiniteMiss)
{
    // The intruder flies north in every case. The planned 60 s would do for a parallel course, so
    // these cases also show that it does not stand in for a crossing that is missing or out of
    // range.
    const Intercept i = SolveIntercept(GetParam().intruder, {0, 0}, GetParam().ownVelocity, DirectionOf(0), 60.0);
    EXPECT_FALSE(i.exists);
    // An infinite miss fails a comparison with any finite limit, even where exists is not looked
    // at.
    EXPECT_TRUE(std::isinf(i.missM));
}

// At 100 m/s the crossings lie 200 s, just over 200 s, 1 s and -30 s ahead. Both 200 s and 1 s
// have no solution, so the usable times lie strictly between them. The stationary aircraft never
// reaches a crossing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoInterceptTest,
    testing::Values(NoSolutionCase{"StationaryOwnAircraft", {0, 6000}, {0, 0}},
                    NoSolutionCase{"CrossingTwoHundredSecondsAhead", {20000, 6000}, {100, 0}},
                    NoSolutionCase{"CrossingJustBeyondTheLimit", {20000.01, 6000}, {100, 0}},
                    NoSolutionCase{"CrossingOneSecondAhead", {100, 600}, {100, 0}},
                    NoSolutionCase{"CrossingBehind", {-3000, 6000}, {100, 0}}),
    CaseName());

// One row for a course along the own track, or nearly so, where the crossing of the two lines
// cannot be relied on for a time.
struct ParallelCase {
    const char* name;
    double trackDeg;
    double pathM;  // the intruder's flight to the meeting
    FlatVector ownVelocity;
    double plannedSec;
};

void PrintTo(const ParallelCase& c, std::ostream* os)
{
    *os << "track " << selvara_test::NumberText(c.trackDeg) << ", " << c.pathM << " m in " << c.plannedSec << " s, own velocity " << c.ownVelocity;
}

class ParallelInterceptTest : public testing::TestWithParam<ParallelCase> {};

// Head-on and overtaking courses share one line: the intruder meets the aim point at the
// planned time, at whatever speed closes the gap by then.
TEST_P(ParallelInterceptTest, MeetsAtThePlannedTime)
{
    const ParallelCase& c = GetParam();
    const FlatVector track = DirectionOf(c.trackDeg);
    const FlatVector ownThen = c.ownVelocity * c.plannedSec;
    // Works back from the meeting. Head-on, the own aircraft is at x 8000 after 80 s, so the
    // intruder starts 12000 m east of that, at x 20000, and needs 150 m/s. Overtaking, the meeting
    // is at x 6000 and the start at x -3000, 9000 m behind it.
    const FlatVector intruder = ownThen - track * c.pathM;
    const Intercept i = SolveIntercept(intruder, {0, 0}, c.ownVelocity, track, c.plannedSec);
    ASSERT_TRUE(i.exists);
    EXPECT_DOUBLE_EQ(i.timeSec, c.plannedSec);
    EXPECT_NEAR(i.speedMps, c.pathM / c.plannedSec, 1e-6);
    EXPECT_LT(i.missM, 1e-6);
}

// The rows slightly off 270 degrees guard against a sudden change near parallel. As the start is
// set back along the track itself, the path still leads through the meeting point: half a degree
// off, it begins about 105 m to the side and the miss stays zero.
INSTANTIATE_TEST_SUITE_P(
    Courses, ParallelInterceptTest,
    testing::Values(ParallelCase{"HeadOn", 270, 12000, {100, 0}, 80},
                    ParallelCase{"HeadOnOffByRounding", 270.00001, 12000, {100, 0}, 80},
                    ParallelCase{"HeadOnHalfADegreeOff", 270.5, 12000, {100, 0}, 80},
                    ParallelCase{"Overtaking", 90, 9000, {100, 0}, 60}),
    CaseName());

// Parallel lines offer no crossing to take a time from, so the planned time has to be usable
// itself; half a second is too short and 250 s too long.
TEST(Intercept, ParallelCourseWithoutAPlannedTimeLeftHasNoSolution)
{
    EXPECT_FALSE(SolveIntercept({20000, 0}, {0, 0}, {100, 0}, DirectionOf(270), 0.5).exists);
    EXPECT_FALSE(SolveIntercept({20000, 0}, {0, 0}, {100, 0}, DirectionOf(270), 250).exists);
}

// No speed along the track can close the 3000 m between the lines. The solve still reports a
// solution, and the distance appears in missM alone.
TEST(Intercept, ParallelLinesApartReportTheirDistanceAsMiss)
{
    const Intercept i = SolveIntercept({20000, 3000}, {0, 0}, {100, 0}, DirectionOf(270), 80);
    ASSERT_TRUE(i.exists);
    EXPECT_NEAR(i.missM, 3000.0, 1e-6);
}

// One row for the offset at the closest point, which must lie at right angles to the relative
// motion, as otherwise the aircraft would be nearer at some other moment.
struct AcrossCase {
    const char* name;
    double directionDeg;
    FlatVector relativeVelocity;
    FlatVector expected;  // unit vector
};

void PrintTo(const AcrossCase& c, std::ostream* os)
{
    *os << "towards " << c.directionDeg << ", relative velocity " << c.relativeVelocity;
}

class ClosestPointOffsetTest : public testing::TestWithParam<AcrossCase> {};

TEST_P(ClosestPointOffsetTest, LiesAcrossTheRelativeMotionOnTheConfiguredSide)
{
    // The offset keeps its full 300 m however far the configured direction is turned to lie across
    // the motion.
    const FlatVector offset = ClosestPointOffset(300.0, GetParam().directionDeg, GetParam().relativeVelocity);
    EXPECT_NEAR(offset.x, GetParam().expected.x * 300.0, 1e-9);
    EXPECT_NEAR(offset.z, GetParam().expected.z * 300.0, 1e-9);
}

// In CrossingBehind, south is (0, 1) and the motion runs north-west. Taking away the part along
// the motion leaves (-0.5, 0.5), which scaled to length one is the expected vector. CrossingAhead
// starts from east and ends on the other side of the same line. Without relative motion there is
// nothing to lie across, so the direction stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestPointOffsetTest,
    testing::Values(AcrossCase{"AbeamOfAHeadOnPass", 180, {-200, 0}, {0, 1}},
                    AcrossCase{"OtherSide", 0, {-200, 0}, {0, -1}},
                    AcrossCase{"CrossingBehind", 180, {-100, -100}, {-M_SQRT1_2, M_SQRT1_2}},
                    AcrossCase{"CrossingAhead", 90, {-100, -100}, {M_SQRT1_2, -M_SQRT1_2}},
                    AcrossCase{"NoRelativeMotionKeepsTheDirection", 90, {0, 0}, {1, 0}}),
    CaseName());

// The expected speed is the own vertical speed plus the gap to the offset divided by the time to
// reach it. The offset counts upwards from the own aircraft, so a negative one puts the intruder
// below.
struct VerticalCase {
    const char* name;
    double offsetFt;
    double ownVerticalSpeedMps;
    double ownAltitudeM;
    double altitudeM;
    double reachInSec;
    double expectedMps;
};

void PrintTo(const VerticalCase& c, std::ostream* os)
{
    *os << c.offsetFt << " ft offset, own at " << c.ownAltitudeM << " m climbing " << c.ownVerticalSpeedMps
        << " m/s, intruder at " << c.altitudeM << " m, " << c.reachInSec << " s to get there: " << c.expectedMps
        << " m/s";
}

class VerticalSpeedTest : public testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalSpeedTest, ClimbsWithTheOwnAircraftAndClosesTheGapToTheOffset)
{
    const VerticalCase& c = GetParam();
    EXPECT_NEAR(VerticalSpeedToOffset(c.offsetFt * kMetresPerFoot, c.ownVerticalSpeedMps, c.ownAltitudeM, c.altitudeM,
                                      c.reachInSec),
                c.expectedMps, 1e-9);
}

// Climbing at 10 m/s with 152.4 m to close in 100 s gives 10 + 1.524 = 11.524 m/s. A reach time
// under one second, even a negative one, counts as one second: at -7 s the remaining 2.4 m give
// 2.4 m/s. The last row has no gap to close, which shows that the limit applies to the sum and not
// just to the closing part.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalSpeedTest,
    testing::Values(
        // 500 ft to climb in 73 s.
        VerticalCase{"ClosesTheGapInTheReachTime", 500, 0.0, 3000.0, 3000.0, 73.0, 152.4 / 73.0},
        VerticalCase{"DescendsToAnOffsetBelow", 0, 0.0, 3000.0, 3100.0, 50.0, -2.0},
        // The own climb is followed as it is, however long to the meeting: at its offset the
        // intruder climbs exactly as fast, not towards where that climb would take the own aircraft.
        VerticalCase{"AtItsOffsetClimbsAsTheOwnAircraft", 500, 10.0, 3000.0, 3152.4, 80.0, 10.0},
        VerticalCase{"AtItsOffsetDescendsAsTheOwnAircraft", -500, -7.5, 3000.0, 2847.6, 5.0, -7.5},
        VerticalCase{"ClimbsWithTheOwnAircraftAndCloses", 500, 10.0, 3000.0, 3000.0, 100.0, 11.524},
        // Late, it closes what is left within a second, and holds once there.
        VerticalCase{"LateClosesWithinASecond", 500, 0.0, 3000.0, 3150.0, -7.0, 2.4},
        VerticalCase{"LateAtItsOffsetHolds", 500, 0.0, 3000.0, 3152.4, 0.5, 0.0},
        VerticalCase{"FastestClimb", 0, 0.0, 3000.0, 1000.0, 10.0, kMaxVerticalSpeedMps},
        VerticalCase{"FastestDescent", 0, 0.0, 1000.0, 3000.0, 10.0, -kMaxVerticalSpeedMps},
        VerticalCase{"OwnClimbBeyondTheFastestIsCut", 0, 40.0, 3000.0, 3000.0, 10.0, kMaxVerticalSpeedMps}),
    CaseName());

// Position and velocity are those of one aircraft relative to the other, which stays at the
// origin.
struct PassCase {
    const char* name;
    FlatVector position;
    FlatVector velocity;
    double passM;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << "at " << c.position << " moving " << c.velocity << ": passes " << c.passM << " m away";
}

class PassDistanceTest : public testing::TestWithParam<PassCase> {};

TEST_P(PassDistanceTest, IsTheRangeAtTheClosestPointAhead)
{
    EXPECT_NEAR(PassDistance(GetParam().position, GetParam().velocity), GetParam().passM, 1e-9);
}

// CrossingBehind is nearest after 20 s, at (2000, -2000), about 2828 m away. When drawing apart,
// the nearest point lies in the past, so the present range of 500 m counts. A zero velocity must
// give the present range too, and not a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, PassDistanceTest,
                         testing::Values(PassCase{"HeadOnAbeam", {150, -5000}, {0, 300}, 150},
                                         PassCase{"Crossing", {3000, -4000}, {-30, 40}, 0},
                                         PassCase{"CrossingBehind", {4000, 0}, {-100, -100}, 4000 * M_SQRT1_2},
                                         PassCase{"DrawingApartIsThePresentRange", {300, 400}, {30, 40}, 500},
                                         PassCase{"AlongsideIsThePresentRange", {300, 0}, {0, 50}, 300},
                                         PassCase{"NoRelativeMotion", {300, 400}, {0, 0}, 500}),
                         CaseName());

struct TauCase {
    FlatVector position;
    FlatVector velocity;
    double tcpaSec;
};

void PrintTo(const TauCase& c, std::ostream* os)
{
    *os << "at " << c.position << " moving " << c.velocity << ": " << c.tcpaSec << " s";
}

class TimeToClosestApproachTest : public testing::TestWithParam<TauCase> {};

TEST_P(TimeToClosestApproachTest, IsRangeOverClosure)
{
    const double tcpa = TimeToClosestApproach(GetParam().position, GetParam().velocity);
    // Infinity minus infinity is not a number, so a tolerance cannot compare the two and this case
    // is checked separately.
    if (std::isinf(GetParam().tcpaSec)) {
        EXPECT_TRUE(std::isinf(tcpa));
    } else {
        EXPECT_NEAR(tcpa, GetParam().tcpaSec, 1e-9);
    }
}

// The last three rows have no usable closure: moving away, closing at just 0.5 m/s, which would
// take 2000 s, and moving straight across.
INSTANTIATE_TEST_SUITE_P(Cases, TimeToClosestApproachTest,
                         testing::Values(TauCase{{1000, 0}, {-100, 0}, 10.0},
                                         TauCase{{0, -3000}, {0, 150}, 20.0},
                                         TauCase{{1000, 0}, {100, 0}, INFINITY},
                                         TauCase{{1000, 0}, {-0.5, 0}, INFINITY},
                                         TauCase{{1000, 0}, {0, 200}, INFINITY}),
                         [](const auto& param) {
                             using selvara_test::NumberName;
                             // The test name is built from position and velocity, and gtest
                             // requires unique names, so two rows may not differ in the expected
                             // time alone.
                             const TauCase& c = param.param;
                             return "X" + NumberName(c.position.x) + "Z" + NumberName(c.position.z) + "VelocityX" +
                                    NumberName(c.velocity.x) + "Z" + NumberName(c.velocity.z);
                         });

}  // namespace
