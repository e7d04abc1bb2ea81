#include <gtest/gtest.h>

#include <cmath>

#include "EncounterGeometry.h"
#include "Units.h"
#include "support/CaseName.h"
#include "FlatLocalFrame.h"

namespace {

// A simulator local frame around a fixed reference point, flat at its latitude.
using Frame = FlatLocalFrame<47.0, 8.0>;
// The solver takes the conversion as a pointer; the address of this reference is the address of
// the Frame member itself.
constexpr auto& FlatWorldToLocal = Frame::WorldToLocal;
constexpr auto& ToLocal = Frame::ToLocal;

// driftDeg: the ground track right of the heading, as a crosswind from the left makes it.
OwnMotion Own(double headingDeg, double groundSpeedMps, double driftDeg = 0.0)
{
    OwnMotion own;
    own.position = {47.05, 8.1};
    own.trueHeadingDeg = headingDeg;
    // Wrapped because heading plus drift can leave the 0 to 360 range. Heading 90 with a drift of
    // 7 gives track 97, and with -7 track 83.
    own.trackDeg = WrapHeading360(headingDeg + driftDeg);
    own.groundSpeedMps = groundSpeedMps;
    own.elevationM = 2438.4;
    // The local coordinates come from the geographic position, so both describe the same point.
    // Setting one without the other would make the solver and the checks start from different
    // places.
    const FlatVector local = ToLocal(own.position);
    own.localX = local.x;
    own.localZ = local.z;
    return own;
}

TargetConfig Config(float distanceNm, float bearingDeg, float speedKt, float offsetDirDeg = 0.0f, float offsetFt = 0.0f)
{
    TargetConfig config;
    config.distanceNm = distanceNm;
    config.bearingDeg = bearingDeg;
    config.speedKt = speedKt;
    config.lateralOffsetDirDeg = offsetDirDeg;
    config.lateralOffsetFt = offsetFt;
    return config;
}

struct GeometryCase {
    const char* name;
    float distanceNm;
    float bearingDeg;
    float speedKt;
    float offsetDirDeg;
    float offsetFt;
    double ownHeadingDeg;
    double ownSpeedMps;
    // Last and defaulted, so the cases without wind can leave it out.
    double ownDriftDeg = 0.0;
};

void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.distanceNm << " nm on bearing " << c.bearingDeg << " at " << c.speedKt << " kt, offset " << c.offsetFt
        << " ft towards " << c.offsetDirDeg << "; own heading " << c.ownHeadingDeg << " at " << c.ownSpeedMps << " m/s";
    if (c.ownDriftDeg != 0.0) *os << ", track " << c.ownDriftDeg << " deg off the heading";
}

class StartPointGeometryTest : public testing::TestWithParam<GeometryCase> {};

// Flies both aircraft straight for the solved time: they must end up offset as configured,
// with the intruder coming from the nose-relative bearing and starting at the configured range.
// In a crosswind the own aircraft moves along its track, not its heading.
TEST_P(StartPointGeometryTest, BothReachTheMeetingTogether)
{
    const GeometryCase& c = GetParam();
    const OwnMotion own = Own(c.ownHeadingDeg, c.ownSpeedMps, c.ownDriftDeg);
    const StartPoint plan = SolveStartPoint(Config(c.distanceNm, c.bearingDeg, c.speedKt, c.offsetDirDeg, c.offsetFt),
                                            own, &FlatWorldToLocal);

    const FlatVector ownStart{own.localX, own.localZ};
    const FlatVector start = ToLocal(plan.position);
    // 185.2 m is a tenth of a nautical mile, the miss allowed on the configured range.
    EXPECT_NEAR(Length(start - ownStart), c.distanceNm * kMetresPerNm, 185.2);
    // The bearing counts from the nose, so it is added to the heading and not to the track; 180
    // turns the direction the intruder is seen in into the one it flies. Bearing 45 with heading
    // 90 puts it at 135, flying 315.
    EXPECT_NEAR(plan.trackDeg, WrapHeading360(c.bearingDeg + c.ownHeadingDeg + 180.0), 1e-9);
    EXPECT_NEAR(plan.speedMps, c.speedKt * kMpsPerKnot, 1e-9);

    const FlatVector ownVelocity = DirectionOf(own.trackDeg) * own.groundSpeedMps;
    // The intruder's motion as seen from the own aircraft. At the closest point the line between
    // the two is perpendicular to it, which is what the dot product below measures.
    const FlatVector relativeVelocity = DirectionOf(plan.trackDeg) * plan.speedMps - ownVelocity;
    const FlatVector ownThen = ownStart + ownVelocity * plan.meetTimeSec;
    const FlatVector intruderThen = start + DirectionOf(plan.trackDeg) * (plan.speedMps * plan.meetTimeSec);
    const FlatVector apart = intruderThen - ownThen;
    // A negative offset counts as none, so the -500 ft case must end in a direct meeting, within
    // the 60 m tolerance.
    const double offsetM = std::max(0.0f, c.offsetFt) * kMetresPerFoot;
    // The meeting is the closest point: apart by the offset, across the relative motion, on
    // the configured side.
    EXPECT_NEAR(Length(apart), offsetM, 60.0);
    // Without an offset the two end up almost on the same spot, and the direction between them
    // means nothing.
    if (offsetM > 0.0) {
        EXPECT_LT(std::fabs(Dot(apart, relativeVelocity)) / Length(relativeVelocity), 60.0);
        // The offset direction counts from the own track, unlike the bearing, which counts from
        // the heading. With heading 200, drift 7 and offset direction 90, the intruder must pass
        // on the 297 degree side.
        EXPECT_GT(Dot(apart, DirectionOf(c.offsetDirDeg + own.trackDeg)), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, StartPointGeometryTest,
    testing::Values(GeometryCase{"CrossingFromTheRight", 20, 90, 300, 0, 0, 90, 130},
                    GeometryCase{"HeadOn", 10, 0, 250, 0, 0, 90, 130},
                    GeometryCase{"FromTheLeftFlyingNorth", 8, 270, 400, 0, 0, 0, 120},
                    GeometryCase{"OffsetToTheRight", 12, 45, 300, 90, 2000, 90, 130},
                    GeometryCase{"HeadOnPassingAbeam", 10, 0, 250, 270, 1000, 90, 130},
                    GeometryCase{"CrossingPassingAhead", 12, 90, 300, 0, 3000, 90, 130},
                    GeometryCase{"OffsetBehind", 12, 300, 200, 180, 1500, 200, 110},
                    GeometryCase{"NegativeOffsetIsNone", 12, 45, 300, 90, -500, 90, 130},
                    GeometryCase{"Overtaking", 3, 180, 400, 0, 0, 30, 100},
                    // 30 kt of crosswind at 250 kt: about 7 degrees of drift.
                    GeometryCase{"HeadOnDriftingRight", 10, 0, 250, 0, 0, 90, 130, 7},
                    GeometryCase{"CrossingDriftingLeft", 12, 90, 300, 0, 0, 90, 130, -7},
                    GeometryCase{"PassingAbeamDriftingRight", 12, 45, 300, 90, 2000, 200, 110, 7}),
    CaseName());

// Distance along the sphere the engine flies on.
double SphereDistanceM(const GeoPoint& a, const GeoPoint& b)
{
    const double lat1 = a.latitudeDeg * kDegToRad, lat2 = b.latitudeDeg * kDegToRad;
    const double dLat = lat2 - lat1, dLon = (b.longitudeDeg - a.longitudeDeg) * kDegToRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * kEarthRadiusM * std::asin(std::sqrt(h));
}

struct FlownCase {
    const char* name;
    double latitudeDeg;
    float distanceNm;
    float bearingDeg;
    float offsetDirDeg;
    float offsetFt;
    double ownHeadingDeg;
    double ownSpeedKt;
};

void PrintTo(const FlownCase& c, std::ostream* os)
{
    *os << c.distanceNm << " nm on bearing " << c.bearingDeg << " at 300 kt, offset " << c.offsetFt << " ft towards "
        << c.offsetDirDeg << "; own at " << c.latitudeDeg << " N heading " << c.ownHeadingDeg << " at " << c.ownSpeedKt
        << " kt";
}

class FlownStartPointTest : public testing::TestWithParam<FlownCase> {};

// Both aircraft flown as the engine and the simulator fly them, a step of 1/30 s at a time,
// each step leaving at the aircraft's unchanging track: at the planned time they are the
// offset apart, and that is their closest approach. On a head-on or overtaking course nothing
// in flight can move the intruder sideways, so the plan must be the path it flies.
TEST_P(FlownStartPointTest, PassesAtTheOffsetFlyingTheSameSteps)
{
    const FlownCase& c = GetParam();
    OwnMotion own;
    own.position = {c.latitudeDeg, 8.7};
    own.trueHeadingDeg = c.ownHeadingDeg;
    own.trackDeg = c.ownHeadingDeg;
    own.groundSpeedMps = c.ownSpeedKt * kMpsPerKnot;
    own.elevationM = 2438.4;
    // The solve only measures its start range in this frame.
    const auto worldToLocal = c.latitudeDeg > 50.0 ? &FlatLocalFrame<60.0, 8.7>::WorldToLocal
                                                   : &FlatLocalFrame<47.0, 8.0>::WorldToLocal;
    double y = 0.0;
    worldToLocal(own.position.latitudeDeg, own.position.longitudeDeg, 0.0, &own.localX, &y, &own.localZ);
    const StartPoint plan =
        SolveStartPoint(Config(c.distanceNm, c.bearingDeg, 300, c.offsetDirDeg, c.offsetFt), own, worldToLocal);

    constexpr double kStepSec = 1.0 / 30.0;
    GeoPoint ownAt = own.position;
    GeoPoint intruderAt = plan.position;
    double closest = SphereDistanceM(ownAt, intruderAt);
    double closestAt = 0.0;
    double atPlan = closest;
    const int steps = static_cast<int>(std::lround((plan.meetTimeSec + 20.0) / kStepSec));
    for (int i = 1; i <= steps; ++i) {
        ownAt = DestinationPoint(ownAt.latitudeDeg, ownAt.longitudeDeg, own.trackDeg, own.groundSpeedMps * kStepSec);
        intruderAt = DestinationPoint(intruderAt.latitudeDeg, intruderAt.longitudeDeg, plan.trackDeg,
                                      plan.speedMps * kStepSec);
        const double apart = SphereDistanceM(ownAt, intruderAt);
        if (apart < closest) {
            closest = apart;
            closestAt = i * kStepSec;
        }
        if (std::fabs(i * kStepSec - plan.meetTimeSec) < kStepSec / 2) atPlan = apart;
    }
    const double offsetM = c.offsetFt * kMetresPerFoot;
    EXPECT_NEAR(atPlan, offsetM, 1.0);
    EXPECT_NEAR(closest, offsetM, 1.0);
    EXPECT_NEAR(closestAt, plan.meetTimeSec, offsetM > 0.0 ? 0.5 : 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, FlownStartPointTest,
    testing::Values(FlownCase{"HeadOnPassingLeft", 47.46, 20.83f, 0, 270, 500, 90, 450},
                    FlownCase{"HeadOnPassingRight", 47.46, 20.83f, 0, 90, 500, 90, 450},
                    FlownCase{"HeadOnFlyingNorth", 47.46, 20.83f, 0, 90, 1500, 0, 450},
                    FlownCase{"OvertakenPassingLeft", 47.46, 4.17f, 180, 270, 1500, 90, 150},
                    FlownCase{"OvertakingItPassingRight", 47.46, 4.17f, 180, 90, 500, 90, 450},
                    FlownCase{"CrossingFromTheRight", 47.46, 8.86f, 135, 270, 1500, 90, 450},
                    FlownCase{"HeadOnFarNorth", 60.0, 20.83f, 0, 270, 1500, 90, 450},
                    FlownCase{"CrossingFarNorthWest", 60.0, 12.0f, 45, 90, 700, 300, 250}),
    CaseName());

// With no own motion the intruder simply flies the configured range: 5 nm at 200 kt is 9260 m at
// 102.9 m/s, or 90 s. Its end point must then be the own position, within 200 m.
TEST(StartPointSolve, StationaryOwnAircraftMeetsAtItsPosition)
{
    const OwnMotion own = Own(90, 0.0);
    const StartPoint plan = SolveStartPoint(Config(5, 90, 200), own, &FlatWorldToLocal);
    EXPECT_NEAR(plan.meetTimeSec, 5 * kMetresPerNm / (200 * kMpsPerKnot), 5.0);
    const FlatVector start = ToLocal(plan.position);
    const FlatVector end = start + DirectionOf(plan.trackDeg) * (plan.speedMps * plan.meetTimeSec);
    EXPECT_LT(Length(end - FlatVector{own.localX, own.localZ}), 200.0);
}

// At zero range the first evaluation, at time zero, already fits, so the solver must stop there
// and hand back the own position unchanged.
TEST(StartPointSolve, ZeroRangeStartsAtTheOwnPosition)
{
    const OwnMotion own = Own(90, 130);
    const StartPoint plan = SolveStartPoint(Config(0, 90, 300), own, &FlatWorldToLocal);
    EXPECT_EQ(plan.evaluations, 1);
    EXPECT_EQ(plan.meetTimeSec, 0.0);
    EXPECT_NEAR(plan.position.latitudeDeg, own.position.latitudeDeg, 1e-12);
    EXPECT_NEAR(plan.position.longitudeDeg, own.position.longitudeDeg, 1e-12);
}

// A configured speed of 0 kt is raised to 1 kt, about 0.51 m/s.
TEST(StartPointSolve, StandingSpeedFliesAtOneKnot)
{
    const StartPoint plan = SolveStartPoint(Config(5, 90, 0), Own(90, 130), &FlatWorldToLocal);
    EXPECT_DOUBLE_EQ(plan.speedMps, kMpsPerKnot);
}

TEST(StartPointSolve, UnreachableRangeStopsAfterTenEvaluations)
{
    // A start range of 0.1 nm inside a 3000 ft offset: the start point never comes nearer than
    // the offset less what the short meeting time moves it, so no range is within 0.1 nm of it.
    const StartPoint plan = SolveStartPoint(Config(0.1f, 45, 300, 90, 3000), Own(90, 130), &FlatWorldToLocal);
    EXPECT_EQ(plan.evaluations, 10);
    EXPECT_GT(plan.startRangeM, 2.0 * 0.1 * kMetresPerNm);
}

}  // namespace
