// Three-component vector in X-Plane's local frame (metres or m/s: x east, y up, z south).
#pragma once

#include <cmath>

namespace xpsim {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;

    double length() const { return std::sqrt(x * x + y * y + z * z); }
};

}  // namespace xpsim
