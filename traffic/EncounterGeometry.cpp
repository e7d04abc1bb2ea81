/*
 * Computes where an intruder starts and which speeds then bring it to the own aircraft.
 * SolveStartPoint plans once on the globe and checks its range through the simulator's own
 * conversion; the remaining functions work on flat vectors in which x points east and z south.
 * SolveIntercept takes a unit track vector and the planned time left, and hands its solution to
 * Commanded, which applies the speed limits. No state is kept between calls, so the caller has to
 * carry the plan from frame to frame.
 */
#include "EncounterGeometry.h"

#include <algorithm>
#include <cmath>

#include "Units.h"

namespace {

// Keeps the meeting time finite when the own aircraft stands still, as the distance is divided by
// this speed.
constexpr double kMinTimeSpeedMps = 5.0;
constexpr double kMinIntruderSpeedKt = 1.0;
constexpr double kRangeToleranceM = 185.2;  // 0.1 nm
constexpr int kMaxEvaluations = 10;
constexpr double kMinInterceptSec = 1.0;
constexpr double kMaxInterceptSec = 200.0;
// Guards the division for an own aircraft that hardly moves, which is never classed as parallel.
constexpr double kMinCrossMps = 1e-6;
// Within this angle of parallel the crossing point is ill-conditioned.
const double kParallelSine = std::sin(1.0 * kDegToRad);
constexpr double kMinParallelOwnSpeedMps = 1.0;
// Below this relative speed the offset keeps its configured direction.
constexpr double kMinRelativeSpeedMps = 0.1;

// The miss is measured after clamping: it is about zero while the wanted speed is within the
// limits. For 300 m/s wanted over 10 s, the limit of 282.94 m/s leaves the intruder about 171 m
// short.
Intercept Commanded(FlatVector intruder, FlatVector aim, FlatVector ownVelocity, FlatVector track,
                    double timeSec, double wantedSpeedMps)
{
    Intercept result;
    result.exists = true;
    result.timeSec = timeSec;
    result.speedMps = std::clamp(wantedSpeedMps, kMinCommandSpeedMps, kMaxCommandSpeedMps);
    const FlatVector reached = intruder + track * (result.speedMps * timeSec);
    result.missM = Length(reached - (aim + ownVelocity * timeSec));
    return result;
}

}  // namespace

// Lengths here are metres to a few thousand kilometres: no overflow that hypot would guard against.
double Length(FlatVector a)
{
    return std::sqrt(a.x * a.x + a.z * a.z);
}

// As BearingToLocalX/Z of a unit length, in one sine-and-cosine evaluation.
FlatVector DirectionOf(double bearingDeg)
{
    const double bearing = bearingDeg * kDegToRad;
    return {std::sin(bearing), -std::cos(bearing)};
}

double BearingOf(FlatVector v)
{
    return WrapHeading360(std::atan2(v.x, -v.z) * kRadToDeg);
}

FlatVector ClosestPointOffset(double offsetM, double directionDeg, FlatVector relativeVelocity)
{
    const FlatVector wanted = DirectionOf(directionDeg);
    const double speed = Length(relativeVelocity);
    // Written as a negation so that a NaN speed takes this way out too.
    if (!(speed > kMinRelativeSpeedMps)) return wanted * offsetM;
    // The relative velocity turned by a quarter. For one due north this points east; with a
    // configured direction of 270 degrees the dot product is negative, and the next line flips it
    // to west.
    FlatVector across{-relativeVelocity.z / speed, relativeVelocity.x / speed};
    if (Dot(across, wanted) < 0.0) across = across * -1.0;
    return across * offsetM;
}

StartPoint SolveStartPoint(const TargetConfig& config, const OwnMotion& own, WorldToLocalFn worldToLocal)
{
    const double timeSpeed = std::max(kMinTimeSpeedMps, own.groundSpeedMps);
    StartPoint result;
    // The configured bearing counts from the nose, and the added 180 degrees turns the intruder
    // back towards us: bearing 0 at heading 90 gives track 270, head-on.
    result.trackDeg = WrapHeading360(double(config.bearingDeg) + own.trueHeadingDeg + 180.0);
    result.speedMps = std::max(kMinIntruderSpeedKt, double(config.speedKt)) * kMpsPerKnot;
    const double targetRange = double(config.distanceNm) * kMetresPerNm;
    const double offset = double(config.lateralOffsetFt) * kMetresPerFoot;
    const FlatVector relativeVelocity =
        DirectionOf(result.trackDeg) * result.speedMps - DirectionOf(own.trackDeg) * own.groundSpeedMps;
    const double offsetDirection = BearingOf(
        ClosestPointOffset(1.0, WrapHeading360(double(config.lateralOffsetDirDeg) + own.trackDeg), relativeVelocity));

    // Both aircraft hold their tracks over ground, so both move along lines of constant track:
    // a great circle would leave the intruder's line by tens of metres over 20 nm, which on a
    // head-on or overtaking course no speed can take back.
    double distance = targetRange;
    // Range grows nearly in proportion to the meeting time, so scaling by the ratio converges
    // fast. Head-on at 100 m/s each with 18520 m wanted, the first try of 185.2 s starts 37040 m
    // away; half the distance gives 92.6 s and the wanted range.
    for (int evaluation = 1; evaluation <= kMaxEvaluations; ++evaluation) {
        const double meetTime = distance / timeSpeed;
        const GeoPoint ownThen = ConstantTrackPoint(own.position.latitudeDeg, own.position.longitudeDeg,
                                                    own.trackDeg, own.groundSpeedMps * meetTime);
        const GeoPoint meeting = offset > 0.0
            ? DestinationPoint(ownThen.latitudeDeg, ownThen.longitudeDeg, offsetDirection, offset)
            : ownThen;
        // The negative distance walks back along the track from the meeting point.
        const GeoPoint start = ConstantTrackPoint(meeting.latitudeDeg, meeting.longitudeDeg, result.trackDeg,
                                                  -result.speedMps * meetTime);
        double x = 0.0, y = 0.0, z = 0.0;
        worldToLocal(start.latitudeDeg, start.longitudeDeg, own.elevationM, &x, &y, &z);
        const double range = std::hypot(x - own.localX, z - own.localZ);

        result.position = start;
        result.meetTimeSec = meetTime;
        result.evaluations = evaluation;
        result.startRangeM = range;
        // A range near zero would blow up the rescaling below. The result is stored before this
        // test, so leaving the loop keeps the values of this evaluation.
        if (range < 1.0 || std::fabs(range - targetRange) <= kRangeToleranceM) break;
        distance *= targetRange / range;
    }
    return result;
}

// Frames combine exactly: two steps of 0.05 s leave the same gap as one of 0.1 s. A step of 0.05 s
// closes 4.9 percent.
double SpeedLag(double frameStepSec)
{
    return 1.0 - std::exp(-frameStepSec);
}

double ExtensionDwellSec(double extendSec, const TcasSensitivityRow& row)
{
    if (!(extendSec > 0.0)) return 0.0;
    // With a native interval of 15 s, a stretch to 30 s gives 16 s; a stretch to 10 s would give
    // -4 and so counts as 0.
    return std::max(0.0, extendSec + 1.0 - row.nativeTaToRaSec());
}

Intercept SolveIntercept(FlatVector intruder, FlatVector aim, FlatVector ownVelocity, FlatVector track,
                         double plannedRemainingSec)
{
    const FlatVector toAim = aim - intruder;
    const double cross = Cross(ownVelocity, track);
    const double ownSpeed = Length(ownVelocity);
    // As the track has unit length, the cross product is the own speed times the sine of the angle
    // between the tracks.
    const bool parallel = ownSpeed >= kMinParallelOwnSpeedMps && std::fabs(cross) <= kParallelSine * ownSpeed;

    if (!parallel && std::fabs(cross) > kMinCrossMps) {
        // Solves intruder + track * flown = aim + ownVelocity * k. With the aim 8000 m east and
        // 5000 m south of the intruder, the intruder flying east and the own aircraft north at 100
        // m/s, k is 50 s and flown 8000 m, which makes 160 m/s.
        const double k = Cross(track, toAim) / cross;
        if (k > kMinInterceptSec && k < kMaxInterceptSec) {
            const double flown = Cross(ownVelocity, toAim) / cross;
            return Commanded(intruder, aim, ownVelocity, track, k, flown / k);
        }
    }
    if (parallel && plannedRemainingSec > kMinInterceptSec && plannedRemainingSec < kMaxInterceptSec) {
        // Along the common line the intruder must close the gap by the planned time.
        const double k = plannedRemainingSec;
        // Head-on with a gap of 6000 m, 30 s left and 80 m/s of own speed: 200 - 80 = 120 m/s.
        return Commanded(intruder, aim, ownVelocity, track, k, Dot(toAim, track) / k + Dot(ownVelocity, track));
    }
    // No meeting within the time limits: `exists` is false and the speed is 0, so callers must
    // look at `exists` first.
    return {};
}

double VerticalSpeedToOffset(double altitudeOffsetM, double ownVerticalSpeedMps, double ownAltitudeM,
                             double altitudeM, double reachInSec)
{
    const double gap = ownAltitudeM + altitudeOffsetM - altitudeM;
    // An own climb of 5 m/s and 100 m to gain in 20 s give 10 m/s.
    return std::clamp(ownVerticalSpeedMps + gap / std::max(reachInSec, 1.0), -kMaxVerticalSpeedMps,
                      kMaxVerticalSpeedMps);
}

double PassDistance(FlatVector relativePosition, FlatVector relativeVelocity)
{
    const double closing = -Dot(relativePosition, relativeVelocity);
    const double speedSquared = Dot(relativeVelocity, relativeVelocity);
    if (!(closing > 0.0) || !(speedSquared > 0.0)) return Length(relativePosition);
    // The fraction is the time to the closest point. From {300, -1000} at {0, 100} that is 10 s,
    // and the pass is 300 m wide.
    return Length(relativePosition + relativeVelocity * (closing / speedSquared));
}

double TimeToClosestApproach(FlatVector relativePosition, FlatVector relativeVelocity)
{
    const double range = Length(relativePosition);
    // The floor of 1 m avoids a division by zero when both are at the same spot.
    const double closure = -Dot(relativeVelocity, relativePosition) / std::max(1.0, range);
    return closure > 1.0 ? range / closure : std::numeric_limits<double>::infinity();
}
