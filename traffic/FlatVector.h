#pragma once
// A horizontal vector in the simulator's local frame: x east, z south.

struct FlatVector {
    double x = 0.0;
    double z = 0.0;
};

inline FlatVector operator+(FlatVector a, FlatVector b) { return {a.x + b.x, a.z + b.z}; }
inline FlatVector operator-(FlatVector a, FlatVector b) { return {a.x - b.x, a.z - b.z}; }
inline FlatVector operator*(FlatVector a, double k) { return {a.x * k, a.z * k}; }
inline double Dot(FlatVector a, FlatVector b) { return a.x * b.x + a.z * b.z; }
// a × b = ax·bz − az·bx.
inline double Cross(FlatVector a, FlatVector b) { return a.x * b.z - a.z * b.x; }
