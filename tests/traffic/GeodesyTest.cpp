/*
 * Checks the angle wrapping, the great-circle and constant-track destinations, and the conversion
 * between positions and flat offsets in metres. Most tests run a table of cases through one
 * function and compare with known values. Others check functions against each other: many short
 * great-circle steps against one constant-track point, and an offset turned into a position and
 * back. Longitudes must come out from -180 up to but not including 180, headings from 0 up to but
 * not including 360. Flat offsets count east and south as positive, so north is negative.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/CaseName.h"
#include "Geodesy.h"
#include "Units.h"
#include "support/TestNames.h"

namespace {

using selvara_test::NumberName;
using selvara_test::NumberText;

// In degrees; along a meridian this is about a tenth of a millimetre.
constexpr double kTolerance = 1e-9;

// Shared by the longitude and the heading tests, each with its own table.
struct WrapCase {
    double input;
    double expected;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << NumberText(c.input) << " wraps to " << NumberText(c.expected);
}

// The name comes from the input alone, so no input may occur twice within one table.
std::string WrapCaseName(const testing::TestParamInfo<WrapCase>& param)
{
    return NumberName(param.param.input);
}

class WrapLongitudeTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapLongitudeTest, MapsIntoHalfOpenRange)
{
    const double result = WrapLongitude(GetParam().input);
    EXPECT_NEAR(result, GetParam().expected, kTolerance);
    // The range is checked without tolerance: -180.0000000001 would pass the comparison above and
    // still lie outside.
    EXPECT_GE(result, -180.0);
    EXPECT_LT(result, 180.0);
}

// Both ends of the range map to -180. Whole turns drop out: 540 - 720 = -180, and -725 + 720 = -5.
INSTANTIATE_TEST_SUITE_P(Cases, WrapLongitudeTest,
                         testing::Values(WrapCase{180.0, -180.0}, WrapCase{-180.0, -180.0},
                                         WrapCase{179.9, 179.9}, WrapCase{180.1, -179.9},
                                         WrapCase{-180.1, 179.9}, WrapCase{540.0, -180.0},
                                         WrapCase{-540.0, -180.0}, WrapCase{0.0, 0.0},
                                         WrapCase{359.5, -0.5}, WrapCase{-725.0, -5.0}),
                         WrapCaseName);

class WrapHeadingTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapHeadingTest, MapsIntoHalfOpenRange)
{
    const double result = WrapHeading360(GetParam().input);
    EXPECT_NEAR(result, GetParam().expected, kTolerance);
    // Exactly 360 has to come out as 0, which a comparison with a tolerance alone would not
    // enforce at the upper end.
    EXPECT_GE(result, 0.0);
    EXPECT_LT(result, 360.0);
}

// -1e-20 would become exactly 360 if the negative remainder were just shifted by 360.
INSTANTIATE_TEST_SUITE_P(Cases, WrapHeadingTest,
                         testing::Values(WrapCase{-90.0, 270.0}, WrapCase{360.0, 0.0},
                                         WrapCase{-360.0, 0.0}, WrapCase{720.5, 0.5},
                                         WrapCase{45.0, 45.0}, WrapCase{-0.25, 359.75},
                                         WrapCase{-1e-20, 0.0}, WrapCase{1080.0 - 1e-9, 360.0 - 1e-9}),
                         WrapCaseName);

// Headings and longitudes come here every frame, nearly always within a turn of the range:
// there the wrap gives exactly what the floating-point remainder gives.
TEST(WrapExactnessTest, WithinATurnTheWrapIsTheRemainderExactly)
{
    // The reference to compare with. std::fmod keeps the sign of its input, so -90 gives -90 and
    // needs the 360 added to become 270.
    const auto remainder = [](double degrees) {
        double r = std::fmod(degrees, 360.0);
        if (r < 0.0) r += 360.0;
        // Catches a tiny negative remainder that rounds to 360 when shifted. A NaN fails the
        // comparison too and so becomes 0.
        return r < 360.0 ? r : 0.0;
    };
    for (double base : {0.0, 360.0}) {
        for (double step : {0.0, 1e-12, 0.1, 89.999999999, 179.25, 359.9999999999, std::nextafter(360.0, 0.0)}) {
            const double degrees = base + step;
            EXPECT_EQ(WrapHeading360(degrees), remainder(degrees)) << NumberText(degrees);
            // Moves the samples to the range from -540 to 180. A step of 179.25 gives -360.75,
            // which must wrap to -0.75.
            const double longitude = degrees - 540.0;
            // Adds the 540 again instead of reusing degrees, because the subtraction may have
            // rounded and the comparison is exact.
            EXPECT_EQ(WrapLongitude(longitude), remainder(longitude + 540.0) - 180.0) << NumberText(longitude);
        }
    }
    // The loop cannot reach this value: 360 plus the largest double below 360 rounds up to 720.
    EXPECT_EQ(WrapHeading360(std::nextafter(720.0, 0.0)), remainder(std::nextafter(720.0, 0.0)));
    EXPECT_EQ(WrapHeading360(720.0), 0.0);
    // Compares equal only because both sides give 0; two NaNs would never be equal.
    EXPECT_EQ(WrapHeading360(std::nan("")), remainder(std::nan("")));
}

// The distance is given in degrees of arc, so that expected positions can be worked out by hand.
struct DestinationCase {
    const char* name;
    double latitude, longitude, bearing, arcDeg;
    double expectedLatitude, expectedLongitude;
};

void PrintTo(const DestinationCase& c, std::ostream* os)
{
    *os << c.arcDeg << " degrees of arc on bearing " << c.bearing << " from " << c.latitude << ", " << c.longitude;
}

class DestinationPointTest : public testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationPointTest, ReachesExpectedPoint)
{
    const DestinationCase& c = GetParam();
    // On this sphere one degree of arc is exactly kMetresPerDegree.
    const GeoPoint p = DestinationPoint(c.latitude, c.longitude, c.bearing, c.arcDeg * kMetresPerDegree);
    EXPECT_NEAR(p.latitudeDeg, c.expectedLatitude, 1e-9);
    EXPECT_NEAR(p.longitudeDeg, c.expectedLongitude, 1e-9);
    EXPECT_GE(p.longitudeDeg, -180.0);
    EXPECT_LT(p.longitudeDeg, 180.0);
    // An intruder's fixed track given as its direction reaches the very same point.
    const double theta = c.bearing * kDegToRad;
    const GeoPoint along =
        DestinationPoint(c.latitude, c.longitude, FlatVector{std::sin(theta), -std::cos(theta)}, c.arcDeg * kMetresPerDegree);
    // Exact equality, so a change to the arithmetic of one overload has to be made in the other as
    // well.
    EXPECT_EQ(along.latitudeDeg, p.latitudeDeg);
    EXPECT_EQ(along.longitudeDeg, p.longitudeDeg);
}

// Over the pole, 89.5 plus 1 degree comes down at 89.5 on the opposite meridian, whose longitude
// is written -180 and not 180. Going east, 179.9 + 0.2 = 180.1 becomes -179.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationPointTest,
    testing::Values(
        DestinationCase{"EastAcrossAntimeridian", 0.0, 179.9, 90.0, 0.2, 0.0, -179.9},
        DestinationCase{"WestAcrossAntimeridian", 0.0, -179.95, 270.0, 0.1, 0.0, 179.95},
        DestinationCase{"North", 0.0, 0.0, 0.0, 1.0, 1.0, 0.0},
        DestinationCase{"South", 10.0, 20.0, 180.0, 1.0, 9.0, 20.0},
        DestinationCase{"NoDistance", 47.5, 8.25, 123.0, 0.0, 47.5, 8.25},
        DestinationCase{"OverThePole", 89.5, 0.0, 0.0, 1.0, 89.5, -180.0}),
    CaseName());

TEST(DestinationPoint, EastwardAtLatitudeMatchesSphericalTrigonometry)
{
    // From 60N eastward along a great circle: the arc to the destination equals the distance.
    const double arcRad = 0.01 * kDegToRad;
    const GeoPoint p = DestinationPoint(60.0, 10.0, 90.0, 0.01 * kMetresPerDegree);
    const double lat1 = 60.0 * kDegToRad, lat2 = p.latitudeDeg * kDegToRad;
    const double dLon = (p.longitudeDeg - 10.0) * kDegToRad;
    // The spherical law of cosines, which gives the arc between the two points independently of
    // how the destination was computed.
    const double central = std::acos(std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(dLon));
    // The arc cosine magnifies rounding near 1: an error of 1e-16 in its argument is already about
    // 6e-13 in an angle of 1.7e-4, so the tolerance leaves little to spare.
    EXPECT_NEAR(central, arcRad, 1e-12);
    EXPECT_LT(p.latitudeDeg, 60.0);  // a great circle heading east bends towards the equator
    // At 60 degrees the cosine is 0.5, so 0.01 degrees of arc cover about 0.02 degrees of
    // longitude.
    EXPECT_NEAR(p.longitudeDeg, 10.0 + 0.01 / std::cos(lat1), 1e-6);
}

// A negative distance means flying backwards along the track.
struct TrackCase {
    const char* name;
    double latitude, longitude, bearing, distanceM;
};

void PrintTo(const TrackCase& c, std::ostream* os)
{
    *os << c.distanceM << " m holding track " << c.bearing << " from " << c.latitude << ", " << c.longitude;
}

class ConstantTrackPointTest : public testing::TestWithParam<TrackCase> {};

// Where an aircraft gets to whose every short step leaves at the same track, as the intruders
// fly: great-circle steps of a tenth of a second add up to the constant-track point.
TEST_P(ConstantTrackPointTest, IsWhereStepsHoldingTheTrackArrive)
{
    const TrackCase& c = GetParam();
    GeoPoint stepped{c.latitude, c.longitude};
    // Steps of about 25 m, an airliner's tenth of a second.
    const int steps = static_cast<int>(std::ceil(std::fabs(c.distanceM) / 25.0));
    const double stepM = std::fabs(c.distanceM) / steps;
    // The steps need a positive length, so -20000 m on track 45 is flown as 20000 m on track 225.
    const double bearing = c.distanceM < 0.0 ? WrapHeading360(c.bearing + 180.0) : c.bearing;
    for (int i = 0; i < steps; ++i) stepped = DestinationPoint(stepped.latitudeDeg, stepped.longitudeDeg, bearing, stepM);

    const GeoPoint p = ConstantTrackPoint(c.latitude, c.longitude, c.bearing, c.distanceM);
    const LocalOffset apart = LatLonToLocalOffset(p.latitudeDeg, p.longitudeDeg, stepped.latitudeDeg, stepped.longitudeDeg);
    // The steps themselves drift by centimetres (a great-circle step bends a little off the
    // track); a great circle of the whole distance would be off by tens of metres.
    EXPECT_LT(std::hypot(apart.east, apart.south), 0.25);
    EXPECT_GE(p.longitudeDeg, -180.0);
    EXPECT_LT(p.longitudeDeg, 180.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantTrackPointTest,
    testing::Values(TrackCase{"EastAlongTheParallel", 47.46, 8.7, 90.0, 38580.0},
                    TrackCase{"WestFarNorth", 60.0, 8.7, 270.0, 38580.0},
                    TrackCase{"NorthEast", 47.46, 8.7, 45.0, 20000.0},
                    TrackCase{"SouthWestInTheSouth", -33.9, 151.2, 225.0, 20000.0},
                    TrackCase{"BackwardsIsTheReverseTrack", 47.46, 8.7, 45.0, -20000.0},
                    TrackCase{"EastAcrossAntimeridian", 10.0, 179.9, 90.0, 30000.0}),
    CaseName());

TEST(ConstantTrackPoint, KeepsTheParallelWhereAGreatCircleLeavesIt)
{
    // 20 nm due east at 47.46 N: the great circle ends 100 m south of the parallel.
    const GeoPoint track = ConstantTrackPoint(47.46, 8.7, 90.0, 37040.0);
    const GeoPoint circle = DestinationPoint(47.46, 8.7, 90.0, 37040.0);
    EXPECT_NEAR(track.latitudeDeg, 47.46, 1e-12);
    // Along a parallel, a degree of longitude is shorter than a degree of arc by the cosine of the
    // latitude.
    EXPECT_NEAR(track.longitudeDeg, 8.7 + 37040.0 / (kMetresPerDegree * std::cos(47.46 * kDegToRad)), 1e-9);
    // Turns the difference in latitude into metres, and its sign confirms that the great circle
    // ends on the southern side.
    EXPECT_GT((track.latitudeDeg - circle.latitudeDeg) * kMetresPerDegree, 90.0);
}

TEST(ConstantTrackPoint, NoDistanceStaysPut)
{
    const GeoPoint p = ConstantTrackPoint(47.5, 8.25, 123.0, 0.0);
    EXPECT_DOUBLE_EQ(p.latitudeDeg, 47.5);
    EXPECT_NEAR(p.longitudeDeg, 8.25, 1e-12);
}

// The first point is the one located; the second is the reference it is seen from.
struct OffsetCase {
    const char* name;
    double latitude1, longitude1, latitude2, longitude2;
    double expectedEast, expectedSouth;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.latitude1 << ", " << c.longitude1 << " from " << c.latitude2 << ", " << c.longitude2;
}

class LatLonToLocalOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(LatLonToLocalOffsetTest, GivesFlatOffsetOfFirstFromSecond)
{
    const OffsetCase& c = GetParam();
    const LocalOffset o = LatLonToLocalOffset(c.latitude1, c.longitude1, c.latitude2, c.longitude2);
    EXPECT_NEAR(o.east, c.expectedEast, 1e-6);
    EXPECT_NEAR(o.south, c.expectedSouth, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatLonToLocalOffsetTest,
    testing::Values(
        OffsetCase{"NorthIsNegativeSouth", 0.01, 0.0, 0.0, 0.0, 0.0, -0.01 * kMetresPerDegree},
        OffsetCase{"EastAtEquator", 0.0, 0.01, 0.0, 0.0, 0.01 * kMetresPerDegree, 0.0},
        // The cosine is that of the reference (second) point's latitude, 60 degrees here.
        OffsetCase{"CosineOfReference", 0.0, 0.01, 60.0, 0.0, 0.5 * 0.01 * kMetresPerDegree, 60.0 * kMetresPerDegree},
        OffsetCase{"WestAndSouth", 44.99, 6.99, 45.0, 7.0, -std::cos(45.0 * kDegToRad) * 0.01 * kMetresPerDegree,
                   0.01 * kMetresPerDegree}),
    CaseName());

struct RoundTripCase {
    double refLatitude, refLongitude, east, south;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.east << " m east and " << c.south << " m south of " << c.refLatitude << ", " << c.refLongitude;
}

class LocalOffsetRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LocalOffsetRoundTripTest, IsInverseOfLatLonToLocalOffset)
{
    const RoundTripCase& c = GetParam();
    const GeoPoint p = LocalOffsetToLatLon(c.refLatitude, c.refLongitude, c.east, c.south);
    // The reference goes second here but first in the call above. It has to be the same point in
    // both, because its latitude scales the east offset.
    const LocalOffset back = LatLonToLocalOffset(p.latitudeDeg, p.longitudeDeg, c.refLatitude, c.refLongitude);
    EXPECT_NEAR(back.east, c.east, 1e-6);
    EXPECT_NEAR(back.south, c.south, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalOffsetRoundTripTest,
                         testing::Values(RoundTripCase{0.0, 0.0, 1000.0, -2000.0},
                                         RoundTripCase{47.4, 8.5, -152.4, 500.0},
                                         RoundTripCase{-33.9, 151.2, 5556.0, 0.0},
                                         RoundTripCase{70.0, -20.0, 0.0, 0.0}),
                         [](const auto& param) {
                             // Named after the reference alone, so two cases may not share one.
                             return "Lat" + NumberName(param.param.refLatitude) + "Lon" +
                                    NumberName(param.param.refLongitude);
                         });

// Pins down sign and scale, which the round trip cannot: the same mistake in both directions would
// cancel out there.
TEST(LocalOffsetToLatLon, SouthOffsetLowersLatitude)
{
    const GeoPoint p = LocalOffsetToLatLon(10.0, 20.0, 0.0, kMetresPerDegree);
    EXPECT_NEAR(p.latitudeDeg, 9.0, 1e-12);
    EXPECT_NEAR(p.longitudeDeg, 20.0, 1e-12);
}

// Components expected for a length of 100 on the bearing.
struct BearingCase {
    double bearing;
    double expectedX, expectedZ;
};

void PrintTo(const BearingCase& c, std::ostream* os)
{
    *os << "bearing " << c.bearing << " is x " << c.expectedX << ", z " << c.expectedZ;
}

class BearingComponentsTest : public testing::TestWithParam<BearingCase> {};

// X points east and Z points south. On bearing 45 both parts are 100 times 0.7071, with Z negative
// because the bearing has a northerly part.
TEST_P(BearingComponentsTest, NorthIsNegativeZEastIsPositiveX)
{
    const BearingCase& c = GetParam();
    EXPECT_NEAR(BearingToLocalX(c.bearing, 100.0), c.expectedX, 1e-9);
    EXPECT_NEAR(BearingToLocalZ(c.bearing, 100.0), c.expectedZ, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, BearingComponentsTest,
                         testing::Values(BearingCase{0.0, 0.0, -100.0}, BearingCase{90.0, 100.0, 0.0},
                                         BearingCase{180.0, 0.0, 100.0}, BearingCase{270.0, -100.0, 0.0},
                                         BearingCase{45.0, 70.71067811865476, -70.71067811865476}),
                         [](const auto& param) { return "Bearing" + NumberName(param.param.bearing); });

}  // namespace
