// X-Plane's local OpenGL frame: a WGS84 east-north-up tangent frame around a
// reference point, with x east, y up (along the ellipsoid normal at the
// reference point) and z south, in metres.
#pragma once

#include "model/Vec3.h"

namespace xpsim {

struct GeoPoint {
    double lat = 0.0;   // degrees
    double lon = 0.0;   // degrees
    double altM = 0.0;  // metres above the WGS84 ellipsoid (taken as MSL)
};

class LocalFrame {
public:
    explicit LocalFrame(const GeoPoint& reference = {});

    // Moves the origin, as X-Plane does now and then; positions expressed in
    // the old frame must be converted through world coordinates.
    void setReference(const GeoPoint& reference);
    const GeoPoint& reference() const { return reference_; }

    Vec3 worldToLocal(const GeoPoint& world) const;
    GeoPoint localToWorld(const Vec3& local) const;

private:
    GeoPoint reference_;
    Vec3 originEcef_;
    // Rows of the ECEF -> (east, north, up) rotation.
    Vec3 east_;
    Vec3 north_;
    Vec3 up_;
};

}  // namespace xpsim
