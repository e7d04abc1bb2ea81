#pragma once
// When an intruder counts as having hit the own aircraft. The horizontal range is measured in
// metres in the local frame, the vertical separation in feet.
#include <cmath>

inline constexpr double kCollisionHorizontalM = 100.0;
inline constexpr double kCollisionVerticalFt = 100.0;

// Both limits inclusive.
inline bool IsCollision(double horizontalRangeM, double verticalSeparationFt)
{
    return horizontalRangeM <= kCollisionHorizontalM && std::fabs(verticalSeparationFt) <= kCollisionVerticalFt;
}
