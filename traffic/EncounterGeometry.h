#pragma once
// The geometry of one encounter: where an intruder must start so that, flying a straight track
// at constant speed, it meets the own aircraft at the configured offset; and, frame by frame,
// the speed and vertical speed that still make it meet the own aircraft as that manoeuvres.
// Pure functions of their inputs, in metres, m/s, seconds and degrees.
#include <limits>

#include "FlatVector.h"
#include "Geodesy.h"
#include "TcasSensitivityTable.h"
#include "TrafficRecords.h"

double Length(FlatVector a);
// Unit vector of a bearing (degrees true), and the bearing of a vector.
FlatVector DirectionOf(double bearingDeg);
double BearingOf(FlatVector v);

// Where the intruder is to pass the own aircraft: `offsetM` away at the closest point. Two
// straight tracks come closest where their separation is square to the relative motion, so
// the offset is laid across the relative velocity, on the side the configured direction
// points to; an offset along the direction itself would be passed more closely than set.
FlatVector ClosestPointOffset(double offsetM, double directionDeg, FlatVector relativeVelocity);

// Commanded intruder speeds stay between 100 and 550 kt.
inline constexpr double kMinCommandSpeedMps = 51.44444444444445;
inline constexpr double kMaxCommandSpeedMps = 282.94444444444446;
// Vertical speed commands stay within ±6000 ft/min.
inline constexpr double kMaxVerticalSpeedMps = 30.48;

// Share of the gap to a commanded speed closed in a frame of `frameStepSec`: the speed follows
// its command with a one-second lag, whatever the frame rate.
double SpeedLag(double frameStepSec);

// The own aircraft as the start-point solve sees it.
struct OwnMotion {
    GeoPoint position;
    double trueHeadingDeg = 0.0;
    double trackDeg = 0.0;
    double groundSpeedMps = 0.0;
    double elevationM = 0.0;
    double localX = 0.0;
    double localZ = 0.0;
};

// XPLMWorldToLocal's shape, so the solve measures ranges exactly as the simulator places them.
using WorldToLocalFn = void (*)(double latitudeDeg, double longitudeDeg, double altitudeM,
                                double* x, double* y, double* z);

struct StartPoint {
    GeoPoint position;
    double trackDeg = 0.0;
    double speedMps = 0.0;
    double meetTimeSec = 0.0;  // from now to the meeting, without any extension dwell
    int evaluations = 0;
    double startRangeM = 0.0;  // from the own aircraft, as the simulator places the start point
};

// Rescales the meeting time until the start point lies within 0.1 nm of the configured range
// (at most ten evaluations; the last one is used when none converges). The meeting point lies
// the configured lateral offset from where the own aircraft will be (see ClosestPointOffset).
StartPoint SolveStartPoint(const TargetConfig& config, const OwnMotion& own, WorldToLocalFn worldToLocal);

// Extra seconds the planned meeting is pushed back when the TA-to-RA interval is stretched to
// `extendSec`; 0 without a stretch.
double ExtensionDwellSec(double extendSec, const TcasSensitivityRow& row);

struct Intercept {
    bool exists = false;
    double timeSec = 0.0;   // k: until the meeting
    double speedMps = 0.0;  // commanded ground speed
    double missM = std::numeric_limits<double>::infinity();
};

// The speed at which an intruder at `intruder` (relative to the own aircraft) on its fixed
// track reaches the aim point, which moves with the own velocity. Crossing tracks meet where
// the aim point's path crosses the intruder's line, 1 to 200 s ahead. Tracks within a degree
// of parallel (head-on, overtaking) meet anywhere along that line, so they keep the planned
// meeting time `plannedRemainingSec` instead: the crossing formula is ill-conditioned there and
// would find no meeting at all for an exactly head-on course.
Intercept SolveIntercept(FlatVector intruder, FlatVector aim, FlatVector ownVelocity, FlatVector track,
                         double plannedRemainingSec);

// Vertical speed that climbs or descends with the own aircraft and closes what is left to the
// own altitude plus the offset in `reachInSec` (never in less than a second), within
// ±6000 ft/min. It follows the own aircraft's vertical speed as it is, not the altitude that
// speed would reach by the meeting: its RA holds the intruder level, and an own aircraft that
// levels off meanwhile would then pass it far from the offset, even collide.
double VerticalSpeedToOffset(double altitudeOffsetM, double ownVerticalSpeedMps, double ownAltitudeM,
                             double altitudeM, double reachInSec);

// How close two aircraft pass that keep their velocities: the range at the closest point
// ahead, or the present range when they are drawing apart.
double PassDistance(FlatVector relativePosition, FlatVector relativeVelocity);

// Range over closure rate; infinite unless the range closes faster than 1 m/s.
double TimeToClosestApproach(FlatVector relativePosition, FlatVector relativeVelocity);
