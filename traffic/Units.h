#pragma once
// Unit conversions and earth models of the engine. Inside the engine lengths are metres, speeds
// metres per second and times seconds; nm, ft, kt and ft/min appear only at its edges.

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;

inline constexpr double kMetresPerNm = 1852.0;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kMpsPerKnot = 0.5144444444444445;
inline constexpr double kMpsPerFpm = 0.00508;
inline constexpr double kFpmPerMps = 196.85039370078738;

// Great-circle and constant-track steps use a sphere of this radius.
inline constexpr double kEarthRadiusM = 6378137.0;
// Flat-earth offsets: metres per degree of latitude, times cos(latitude) for longitude.
inline constexpr double kMetresPerDegree = 111319.49079327357;
