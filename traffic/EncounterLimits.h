#pragma once
// What an intruder's plan and each of its flight steps must hold to be an encounter at all.
// Settings that are finite but huge (1e37 nm, four billion knots) keep the arithmetic going
// without an error, but hand the kit and TCAS positions that are nowhere (NaN) or a meeting
// months away; such a plan or step flies nothing.
#include <cmath>

#include "Units.h"

inline constexpr double kMaxPlannedMeetingSec = 86400.0;             // a day
inline constexpr double kMaxIntruderSpeedMps = 2000.0 * kMpsPerKnot;  // well beyond any airliner
inline constexpr double kMaxIntruderAltitudeM = 100000.0;

inline bool PositionInRange(double latitudeDeg, double longitudeDeg, double altitudeM)
{
    return std::isfinite(latitudeDeg) && std::isfinite(longitudeDeg) && std::isfinite(altitudeM) &&
           std::fabs(latitudeDeg) <= 90.0 && std::fabs(longitudeDeg) <= 180.0 &&
           std::fabs(altitudeM) <= kMaxIntruderAltitudeM;
}

inline bool SpeedInRange(double speedMps)
{
    return std::isfinite(speedMps) && speedMps >= 0.0 && speedMps <= kMaxIntruderSpeedMps;
}

inline bool MeetingInRange(double meetTimeSec)
{
    return std::isfinite(meetTimeSec) && meetTimeSec >= 0.0 && meetTimeSec <= kMaxPlannedMeetingSec;
}
