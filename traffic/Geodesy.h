#pragma once
// Positions on the earth and offsets in the simulator's local frame (x east, z south).
#include "FlatVector.h"

struct GeoPoint {
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
};

struct LocalOffset {
    double east = 0.0;   // m, local x
    double south = 0.0;  // m, local z
};

// The point reached after `distanceM` metres on the great circle that leaves the given point
// at `bearingDeg` (sphere of kEarthRadiusM); the longitude is wrapped.
GeoPoint DestinationPoint(double latitudeDeg, double longitudeDeg, double bearingDeg, double distanceM);
// The same with the bearing given as its unit vector in the local frame (x east = sine, z
// south = minus cosine), for a track that never changes: the same point, without working out
// the bearing's sine and cosine again.
GeoPoint DestinationPoint(double latitudeDeg, double longitudeDeg, FlatVector direction, double distanceM);

// The point reached after `distanceM` metres holding the track `bearingDeg` all the way (a
// rhumb line on the same sphere): where an aircraft ends up whose every step leaves at the
// same track, as the intruders and the own aircraft fly. A negative distance goes backwards.
// The latitude stops at the poles; the longitude is wrapped.
GeoPoint ConstantTrackPoint(double latitudeDeg, double longitudeDeg, double bearingDeg, double distanceM);

// Offset of point 1 from the reference point 2, flat earth scaled at the reference latitude.
LocalOffset LatLonToLocalOffset(double latitude1Deg, double longitude1Deg,
                                double latitude2Deg, double longitude2Deg);

// The same flat earth around one reference point, its longitude scale worked out once for
// every point measured from it: the offsets LatLonToLocalOffset gives.
class FlatEarth {
public:
    FlatEarth() = default;
    FlatEarth(double refLatitudeDeg, double refLongitudeDeg);
    LocalOffset offsetOf(double latitudeDeg, double longitudeDeg) const;

private:
    double refLatitudeDeg_ = 0.0;
    double refLongitudeDeg_ = 0.0;
    double metresPerDegreeEast_ = 0.0;
};
// Inverse of LatLonToLocalOffset around the reference point.
GeoPoint LocalOffsetToLatLon(double refLatitudeDeg, double refLongitudeDeg, double east, double south);

// Components of a horizontal vector of length `distance` pointing at `bearingDeg`.
double BearingToLocalX(double bearingDeg, double distance);
double BearingToLocalZ(double bearingDeg, double distance);

// Degrees into [-180, 180) and [0, 360); a tiny negative remainder that rounds up to the full
// circle maps to the start of the range, so the result never reaches the open end.
double WrapLongitude(double degrees);
double WrapHeading360(double degrees);
