// Unit conversions and physical constants shared by the simulator models.
#pragma once

namespace xpsim {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMetresPerNm = 1852.0;
inline constexpr double kMpsPerKt = 0.5144444444444445;
inline constexpr double kMpsPerFpm = 0.00508;
inline constexpr double kGravity = 9.80665;
// Sphere used for great-circle steps, the same as the traffic engine's.
inline constexpr double kSphereRadiusM = 6378137.0;

constexpr double DegToRad(double deg) { return deg * kPi / 180.0; }
constexpr double RadToDeg(double rad) { return rad * 180.0 / kPi; }

}  // namespace xpsim
