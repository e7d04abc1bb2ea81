/*
 * Converts between geodetic coordinates and the local frame by way of earth-centred, earth-fixed
 * (ECEF) metres. Setting a reference stores its ECEF position and the three unit axes there; both
 * conversions use that stored origin and rotation, so they match only while the reference stays
 * the same.
 */
#include "model/LocalFrame.h"

#include "model/Units.h"

#include <cmath>

namespace xpsim {
namespace {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;
constexpr double kWgs84E2 = kWgs84F * (2.0 - kWgs84F);

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 GeodeticToEcef(const GeoPoint& g) {
    const double lat = DegToRad(g.lat);
    const double lon = DegToRad(g.lon);
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    // Distance from the surface to the polar axis along the ellipsoid normal; it equals kWgs84A at
    // the equator and grows towards the poles.
    const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * sinLat * sinLat);
    return {(n + g.altM) * cosLat * std::cos(lon), (n + g.altM) * cosLat * std::sin(lon),
            (n * (1.0 - kWgs84E2) + g.altM) * sinLat};
}

// Fixed-point iteration on the latitude; the error shrinks by about e^2 per
// step, so a handful of steps reach double precision anywhere near the earth.
// The height formula stays well-conditioned at the poles, unlike p/cos(lat) - N.
GeoPoint EcefToGeodetic(const Vec3& e) {
    const double p = std::hypot(e.x, e.y);
    const double lon = std::atan2(e.y, e.x);
    // This start is already exact at height zero; the loop corrects it for points above or below
    // the ellipsoid.
    double lat = std::atan2(e.z, p * (1.0 - kWgs84E2));
    for (int i = 0; i < 12; ++i) {
        const double sinLat = std::sin(lat);
        const double n = kWgs84A / std::sqrt(1.0 - kWgs84E2 * sinLat * sinLat);
        const double next = std::atan2(e.z + kWgs84E2 * n * sinLat, p);
        const bool converged = std::abs(next - lat) < 1e-15;
        lat = next;
        if (converged) break;
    }
    const double sinLat = std::sin(lat);
    const double h = p * std::cos(lat) + e.z * sinLat - kWgs84A * std::sqrt(1.0 - kWgs84E2 * sinLat * sinLat);
    return {RadToDeg(lat), RadToDeg(lon), h};
}

}  // namespace

LocalFrame::LocalFrame(const GeoPoint& reference) { setReference(reference); }

void LocalFrame::setReference(const GeoPoint& reference) {
    reference_ = reference;
    originEcef_ = GeodeticToEcef(reference);
    const double lat = DegToRad(reference.lat);
    const double lon = DegToRad(reference.lon);
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double sinLon = std::sin(lon), cosLon = std::cos(lon);
    east_ = {-sinLon, cosLon, 0.0};
    north_ = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
    up_ = {cosLat * cosLon, cosLat * sinLon, sinLat};
}

Vec3 LocalFrame::worldToLocal(const GeoPoint& world) const {
    const Vec3 d = GeodeticToEcef(world) - originEcef_;
    // Local z points south, hence the negated north component.
    return {Dot(east_, d), Dot(up_, d), -Dot(north_, d)};
}

GeoPoint LocalFrame::localToWorld(const Vec3& local) const {
    const double east = local.x, up = local.y, north = -local.z;
    // The axes are orthonormal, so the inverse rotation is just their sum weighted by the local
    // components.
    const Vec3 d = east_ * east + north_ * north + up_ * up;
    return EcefToGeodetic(originEcef_ + d);
}

}  // namespace xpsim
