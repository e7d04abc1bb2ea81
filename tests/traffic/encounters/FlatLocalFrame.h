#pragma once
// A simulator local frame for the start-point solve in tests: flat around a fixed reference
// point, in the shape of XPLMWorldToLocal.
#include "EncounterGeometry.h"

template <double RefLatitude, double RefLongitude>
struct FlatLocalFrame {
    static void WorldToLocal(double latitude, double longitude, double altitude, double* x, double* y, double* z)
    {
        const LocalOffset offset = LatLonToLocalOffset(latitude, longitude, RefLatitude, RefLongitude);
        *x = offset.east;
        *y = altitude;
        *z = offset.south;
    }

    static FlatVector ToLocal(const GeoPoint& p)
    {
        double x = 0, y = 0, z = 0;
        WorldToLocal(p.latitudeDeg, p.longitudeDeg, 0.0, &x, &y, &z);
        return {x, z};
    }
};
