/*
 * Moves points over the earth in degrees and metres, using two models. Long steps run on a sphere,
 * along a great circle or a constant track, and wrap the longitude they return. Short offsets use
 * a flat plane whose east scale is fixed at the reference latitude. Both share the local frame's
 * sign rule, x east and z south, so north is negative z.
 */
#include "Geodesy.h"

#include <algorithm>
#include <cmath>

#include "Units.h"

GeoPoint DestinationPoint(double latitudeDeg, double longitudeDeg, double bearingDeg, double distanceM)
{
    const double theta = bearingDeg * kDegToRad;
    return DestinationPoint(latitudeDeg, longitudeDeg, FlatVector{std::sin(theta), -std::cos(theta)}, distanceM);
}

GeoPoint DestinationPoint(double latitudeDeg, double longitudeDeg, FlatVector direction, double distanceM)
{
    const double lat1 = latitudeDeg * kDegToRad;
    const double lon1 = longitudeDeg * kDegToRad;
    const double sinTheta = direction.x;
    // Undoes the sign of z: a track due north is (0, -1) and gives a cosine of 1. The direction
    // must have length 1, as its parts stand in for a sine and a cosine.
    const double cosTheta = -direction.z;
    const double delta = distanceM / kEarthRadiusM;

    // Rounding near a pole can push this sum just past 1, where asin would return NaN.
    const double s = std::clamp(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * cosTheta,
                                -1.0, 1.0);
    const double lat2 = std::asin(s);
    // With atan2 the quadrant survives steps beyond a quarter circle. Due east on the equator,
    // this reduces to delta itself.
    const double dLon = std::atan2(sinTheta * std::sin(delta) * std::cos(lat1),
                                   std::cos(delta) - std::sin(lat1) * std::sin(lat2));
    return {lat2 * kRadToDeg, WrapLongitude((lon1 + dLon) * kRadToDeg)};
}

GeoPoint ConstantTrackPoint(double latitudeDeg, double longitudeDeg, double bearingDeg, double distanceM)
{
    constexpr double kHalfPi = kPi / 2.0;
    const double lat1 = latitudeDeg * kDegToRad;
    const double theta = bearingDeg * kDegToRad;
    const double delta = distanceM / kEarthRadiusM;
    const double lat2 = std::clamp(lat1 + delta * std::cos(theta), -kHalfPi, kHalfPi);
    // Mercator's stretched latitude difference; along a parallel the plain cosine.
    const double stretched = std::log(std::tan(kHalfPi / 2.0 + lat2 / 2.0) / std::tan(kHalfPi / 2.0 + lat1 / 2.0));
    // Here q is the shrink of a parallel along the track. At latitude 60 heading east it is 0.5,
    // so a metre spans twice the longitude it does on the equator. Heading east or west, the ratio
    // would divide two vanishing differences, hence the threshold.
    const double q = std::fabs(stretched) > 1e-12 && std::isfinite(stretched) ? (lat2 - lat1) / stretched
                                                                                : std::cos(lat1);
    const double dLon = delta * std::sin(theta) / q;
    return {lat2 * kRadToDeg, WrapLongitude(longitudeDeg + dLon * kRadToDeg)};
}

LocalOffset LatLonToLocalOffset(double latitude1Deg, double longitude1Deg,
                                double latitude2Deg, double longitude2Deg)
{
    return FlatEarth(latitude2Deg, longitude2Deg).offsetOf(latitude1Deg, longitude1Deg);
}

FlatEarth::FlatEarth(double refLatitudeDeg, double refLongitudeDeg)
    : refLatitudeDeg_(refLatitudeDeg),
      refLongitudeDeg_(refLongitudeDeg),
      metresPerDegreeEast_(std::cos(refLatitudeDeg * kDegToRad) * kMetresPerDegree)
{
}

LocalOffset FlatEarth::offsetOf(double latitudeDeg, double longitudeDeg) const
{
    return {metresPerDegreeEast_ * (longitudeDeg - refLongitudeDeg_), -kMetresPerDegree * (latitudeDeg - refLatitudeDeg_)};
}

GeoPoint LocalOffsetToLatLon(double refLatitudeDeg, double refLongitudeDeg, double east, double south)
{
    // Uses the same two scales as FlatEarth, so an offset taken around this reference converts
    // back to its point, up to rounding.
    return {refLatitudeDeg - south / kMetresPerDegree,
            east / (std::cos(refLatitudeDeg * kDegToRad) * kMetresPerDegree) + refLongitudeDeg};
}

double BearingToLocalX(double bearingDeg, double distance)
{
    return std::sin(bearingDeg * kDegToRad) * distance;
}

double BearingToLocalZ(double bearingDeg, double distance)
{
    return -std::cos(bearingDeg * kDegToRad) * distance;
}

namespace {

// fmod into [0, 360). Adding 360 to a remainder like -1e-20 rounds to 360 itself. Within one
// turn above 0 the remainder is the value itself or the value less 360, both exact, as fmod's
// is: the common cases skip the division's cost with the same result.
double WrapPositive360(double degrees)
{
    if (degrees >= 0.0 && degrees < 360.0) return degrees;
    if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    // NaN, which fmod also returns for an infinity, fails this comparison and comes out as 0.
    return r < 360.0 ? r : 0.0;
}

}  // namespace

double WrapLongitude(double degrees)
{
    // 540 is the half turn that shifts the range plus a full turn, so longitudes already in range
    // take the subtraction branch without fmod. For example, 190 becomes 730, then 10, then -170.
    return WrapPositive360(degrees + 540.0) - 180.0;
}

double WrapHeading360(double degrees)
{
    return WrapPositive360(degrees);
}
