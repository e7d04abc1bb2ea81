/*
 * Checks the conversion between geographic positions and a local frame in metres whose origin sits
 * at a movable reference point. Expected values come from closed forms at the equator and from
 * properties that hold anywhere: up follows the ellipsoid normal, the two conversions undo each
 * other, and moving the reference keeps distances. The reference can be set at construction or
 * later, and local coordinates are valid only for the reference they were computed with.
 */
#include "model/LocalFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace xpsim {
namespace {

// Semi-major axis and flattening of the WGS 84 ellipsoid; the squared eccentricity follows from
// the flattening as f(2 - f).
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kE2 = kF * (2.0 - kF);
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Closed forms at the equator: meridian radius a(1-e^2), and the equator circle of radius a.
struct AxisCase {
    const char* name;
    GeoPoint point;
    Vec3 expected;
};

TEST(LocalFrameTest, AxesPointEastUpAndSouth) {
    const double dlat = 0.01 * kDeg, dlon = 0.01 * kDeg;
    // At the equator the north-south curve is tighter than the equator itself: about 6335 km
    // against 6378 km. So 0.01 degrees are 1105.7 m to the north but 1113.2 m to the east.
    const double meridian = kA * (1.0 - kE2);
    // The small negative y is the earth curving away below the tangent plane, about 0.1 m at this
    // distance. The north and south rows use a second-order approximation, whose error is far
    // below the 1 mm tolerance.
    const AxisCase cases[] = {
        {"origin", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {"straight up", {0.0, 0.0, 1000.0}, {0.0, 1000.0, 0.0}},
        {"east", {0.0, 0.01, 0.0}, {kA * std::sin(dlon), -kA * (1.0 - std::cos(dlon)), 0.0}},
        {"west", {0.0, -0.01, 0.0}, {-kA * std::sin(dlon), -kA * (1.0 - std::cos(dlon)), 0.0}},
        {"north is negative z", {0.01, 0.0, 0.0}, {0.0, -meridian * dlat * dlat / 2.0, -meridian * dlat}},
        {"south is positive z", {-0.01, 0.0, 0.0}, {0.0, -meridian * dlat * dlat / 2.0, meridian * dlat}},
    };
    const LocalFrame frame({0.0, 0.0, 0.0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 local = frame.worldToLocal(c.point);
        EXPECT_NEAR(local.x, c.expected.x, 1e-3);
        EXPECT_NEAR(local.y, c.expected.y, 1e-3);
        EXPECT_NEAR(local.z, c.expected.z, 1e-3);
    }
}

// Away from the equator and the poles the normal misses the earth's centre. At 47.5 degrees the
// two directions differ by about 0.0033 rad, so an up axis taken from the centre would put this
// point some 3 m off in z.
TEST(LocalFrameTest, UpFollowsTheEllipsoidNormalAwayFromTheEquator) {
    const LocalFrame frame({47.5, 8.5, 400.0});
    const Vec3 above = frame.worldToLocal({47.5, 8.5, 1400.0});
    EXPECT_NEAR(above.x, 0.0, 1e-6);
    EXPECT_NEAR(above.y, 1000.0, 1e-6);
    EXPECT_NEAR(above.z, 0.0, 1e-6);
}

struct RoundTripCase {
    const char* name;
    GeoPoint reference;
};

TEST(LocalFrameTest, ConversionsAreExactInversesOver100Km) {
    const RoundTripCase cases[] = {
        {"equator", {0.0, 0.0, 0.0}},
        {"mid latitude", {47.45, 8.56, 432.0}},
        {"southern", {-33.95, 151.18, 6.0}},
        {"high arctic", {78.25, 15.47, 28.0}},
        {"antimeridian", {-17.75, 179.95, 10.0}},
    };
    // Local east and south offsets in metres, used for both axes, so the corners lie about 140 km
    // out.
    const std::vector<double> offsets = {-100000.0, -31000.0, 0.0, 2500.0, 99000.0};
    const std::vector<double> heights = {-400.0, 0.0, 3000.0, 12500.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalFrame frame(c.reference);
        for (double dx : offsets) {
            for (double dz : offsets) {
                for (double y : heights) {
                    // First direction: local to world and back, to a micrometre.
                    const Vec3 local{dx, y, dz};
                    const Vec3 back = frame.worldToLocal(frame.localToWorld(local));
                    ASSERT_NEAR(back.x, local.x, 1e-6);
                    ASSERT_NEAR(back.y, local.y, 1e-6);
                    ASSERT_NEAR(back.z, local.z, 1e-6);

                    // Second direction, starting from a world point. The metres per degree are
                    // rough on purpose: they only need to spread the points around the reference,
                    // and y now serves as the altitude.
                    const GeoPoint world{c.reference.lat + dz / 111000.0, c.reference.lon + dx / 80000.0, y};
                    const GeoPoint again = frame.localToWorld(frame.worldToLocal(world));
                    ASSERT_NEAR(again.lat, world.lat, 1e-9);
                    // Longitudes may differ by a full turn. Near the antimeridian 179.95 + 99000 /
                    // 80000 gives 181.1875, which can come back as -178.8125; the remainder by 360
                    // treats both as the same place.
                    ASSERT_NEAR(std::remainder(again.lon - world.lon, 360.0), 0.0, 1e-9);
                    ASSERT_NEAR(again.altM, world.altM, 1e-6);
                }
            }
        }
    }
}

TEST(LocalFrameTest, MovingTheReferenceKeepsWorldPointsAndDistances) {
    LocalFrame frame({45.0, 7.0, 0.0});
    const GeoPoint a{45.1, 7.2, 3000.0};
    const GeoPoint b{44.95, 6.9, 9000.0};
    // Taken before the move, for comparison with the same points afterwards.
    const Vec3 a1 = frame.worldToLocal(a), b1 = frame.worldToLocal(b);

    const GeoPoint moved{45.2, 7.3, 150.0};
    frame.setReference(moved);
    EXPECT_EQ(frame.reference().lat, moved.lat);
    const Vec3 a2 = frame.worldToLocal(a), b2 = frame.worldToLocal(b);
    // Shows that the move took effect; otherwise the equal distances below would prove nothing.
    EXPECT_GT((a2 - a1).length(), 10000.0);
    EXPECT_NEAR((b2 - a2).length(), (b1 - a1).length(), 1e-6);  // a rigid motion

    // The new reference has to be the origin, its height of 150 m included.
    const Vec3 origin = frame.worldToLocal(moved);
    EXPECT_NEAR(origin.length(), 0.0, 1e-6);
    // Converts a coordinate of the new frame back, so both directions must use the moved
    // reference.
    const GeoPoint back = frame.localToWorld(a2);
    EXPECT_NEAR(back.lat, a.lat, 1e-9);
    EXPECT_NEAR(back.lon, a.lon, 1e-9);
    EXPECT_NEAR(back.altM, a.altM, 1e-6);
}

}  // namespace
}  // namespace xpsim
