/*
 * Flies the fighter as a moving point with limited turn, climb and speed change, steered by the
 * phase stored in its state. MakeSpawnedFighter starts an approach, and StepFighter then advances
 * it frame by frame: the phase picks targets, shared code moves heading, altitude and speed
 * towards them, and the position follows last. Approach and break-away integrate the fighter's own
 * heading and speed, while hold and advance place it at an offset from the own aircraft. The time
 * estimate runs the same speed schedule in one dimension, and the spawn distance is found by
 * inverting that estimate.
 */
#include "FighterFlight.h"

#include <algorithm>
#include <cmath>

#include "Geodesy.h"
#include "Units.h"

namespace {

constexpr double kSpeedFloorMps = 150.0 * kMpsPerKnot;
constexpr double kFarBandM = 3.0 * kMetresPerNm;
// 0.3 nm is about 556 m. Both StepFighter and the time estimate switch from BandSpeed to braking
// here, so the two stay in agreement.
constexpr double kNearBandM = 0.3 * kMetresPerNm;
constexpr double kMiddleBandWidthM = kFarBandM - kNearBandM;
constexpr double kNearClosingCapMps = 60.0 * kMpsPerKnot;
constexpr double kAccelerationMps2 = 20.0 * kMpsPerKnot;
// Braking to the own speed over d at kAccelerationMps2 starts from sqrt(2 a d) above it.
constexpr double kBrakingFactor = 2.0 * kAccelerationMps2;
constexpr double kEstimateStepSec = 0.25;
constexpr double kEstimateSpeedStepMps = kAccelerationMps2 * kEstimateStepSec;  // 5 kt per step
constexpr int kEstimateMaxSteps = 4000;
constexpr double kEstimateDoneM = 0.5;
constexpr double kEstimateMinClosingMps = 0.05;

constexpr double kSpawnTimeSec = 30.0;
constexpr double kSpawnMaxDistanceM = 50.0 * kMetresPerNm;
constexpr double kSpawnMinDistanceM = kMetresPerNm;
constexpr int kSpawnBisectionSteps = 40;

constexpr double kTurnRateDegPerSec = 6.0;
constexpr double kBreakTurnRateDegPerSec = 25.0;
constexpr double kClimbRateMps = 3000.0 * kMpsPerFpm;
constexpr double kBreakClimbRateMps = 8000.0 * kMpsPerFpm;
constexpr double kBreakClimbTargetM = 1'000'000.0;  // far above: climb at the full rate
constexpr double kBreakTurnDeg = 90.0;

constexpr double kArrivalHorizontalM = 15.0;
constexpr double kArrivalVerticalM = 20.0 * kMetresPerFoot;
constexpr double kHoldCorrectionDoneM = 0.001;

constexpr double kNearSteerGain = 0.15;  // degrees of heading per metre off to the side
constexpr double kNearSteerMaxDeg = 15.0;
constexpr double kDepartSpeedFactor = 1.3;
constexpr double kAdvanceSec = 6.0;
constexpr double kBreakAwaySec = 20.0;

// The wing-rock request in Fighter.cpp backdates the hold start by its own 5 s constant; the two
// values must match for the rock to begin at once.
constexpr double kWingRockStartSec = 5.0;
constexpr double kWingRockLengthSec = 4.0;
constexpr double kWingRockMaxRollDeg = 20.0;

// The floor keeps the schedule's multiples above the own speed even when the own aircraft is slow:
// at 100 kt the base is 150 kt, and 1.1 times that still closes.
double BaseSpeed(double ownSpeedMps) { return std::max(kSpeedFloorMps, ownSpeedMps); }

// The limit must not be negative, because std::clamp needs ordered bounds. StepFighter passes
// rates times dt, so dt must not be negative either.
double Clamp(double value, double limit) { return std::clamp(value, -limit, limit); }

// Difference of two headings in [-180, 180), wrapped the same way as a longitude.
double HeadingDifference(double to, double from) { return WrapLongitude(to - from); }

// Speed from which the fighter can still brake to the own speed within `distanceM`, capped.
double NearClosingSpeed(double distanceM)
{
    // The 60 kt cap takes over from about 46 m outwards. The distance must not be negative, or the
    // root is NaN; callers pass a magnitude.
    return std::min(std::sqrt(kBrakingFactor * distanceM), kNearClosingCapMps);
}

// Wanted fighter speed at `distanceM` from the hold point, beyond the near band.
double BandSpeed(double distanceM, double base)
{
    if (distanceM > kFarBandM) return 2.0 * base;
    // Linear from 1.1 times the base at 0.3 nm to twice the base at 3 nm. Halfway, at 1.65 nm, the
    // factor is 1.55, so a 200 kt base gives 310 kt.
    return base * (1.1 + (2.0 - 1.1) * (distanceM - kNearBandM) / kMiddleBandWidthM);
}

// What one step steers towards, and how fast it may get there. The rates default to normal flight;
// break-away raises both.
struct Targets {
    double headingDeg = 0.0;
    double speedMps = 0.0;
    double altitudeM = 0.0;
    double turnRateDegPerSec = kTurnRateDegPerSec;
    double climbRateMps = kClimbRateMps;
};

}  // namespace

double EstimateFighterApproachTime(double distanceM, double ownSpeedMps, double fighterSpeedMps)
{
    double t = 0.0;
    // Written as a negated comparison so that a NaN distance also returns 0 instead of entering
    // the loop.
    if (!(distanceM > kEstimateDoneM)) return t;
    const double base = BaseSpeed(ownSpeedMps);
    double d = distanceM;
    double vf = fighterSpeedMps;
    for (int step = 1;; ++step) {
        const double wanted = d > kNearBandM ? BandSpeed(d, base) : ownSpeedMps + NearClosingSpeed(d);
        // Speed changes first, then the distance shrinks at the new speed. With 10 m to go and
        // both aircraft at 100 m/s, the wanted speed is about 114.3, the step allows 102.6, and
        // 0.25 s later about 9.36 m remain.
        vf += Clamp(wanted - vf, kEstimateSpeedStepMps);
        const double closing = vf - ownSpeedMps;
        // Without this exit a fighter no faster than the own aircraft would run up time without
        // getting nearer.
        if (closing <= kEstimateMinClosingMps) break;
        t += kEstimateStepSec;
        if (step == kEstimateMaxSteps) break;
        d -= closing * kEstimateStepSec;
        if (!(d > kEstimateDoneM)) break;
    }
    return t;
}

double FighterSpawnDistanceM(double ownSpeedMps)
{
    const double startSpeed = 2.0 * BaseSpeed(ownSpeedMps);
    double lo = 0.0;
    double hi = kSpawnMaxDistanceM;
    // Bisection relies on the time growing with distance. Forty halvings shrink the 50 nm range to
    // far below a millimetre, and the fixed count guarantees an end.
    for (int i = 0; i < kSpawnBisectionSteps; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (EstimateFighterApproachTime(mid, ownSpeedMps, startSpeed) < kSpawnTimeSec) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return std::max(kSpawnMinDistanceM, (lo + hi) / 2.0);
}

double FighterBreakSide(double holdDirectionDeg)
{
    // A hold position straight ahead has sine 0 and counts as right; 270 degrees gives -1.
    return std::sin(holdDirectionDeg * kDegToRad) >= 0.0 ? 1.0 : -1.0;
}

double FighterWingRockRollDeg(double elapsedSec)
{
    const double e = elapsedSec - kWingRockStartSec;
    if (!(e >= 0.0 && e < kWingRockLengthSec)) return 0.0;
    // The slow sine is an envelope over the 4 s, the fast one rocks with a 2 s period, so the roll
    // starts and ends at zero. At 6.5 s elapsed, e is 1.5 and the roll is about -18.5 degrees.
    return kWingRockMaxRollDeg * std::sin(kPi * e / kWingRockLengthSec) * std::sin(kPi * e);
}

FighterState MakeSpawnedFighter(const FighterOwnAircraft& own, const FighterConfig& config, int modeSId,
                                double nowSec, double spawnDistanceM)
{
    const double track = own.trackDeg;
    const GeoPoint start =
        DestinationPoint(own.latitudeDeg, own.longitudeDeg, WrapHeading360(track + 180.0), spawnDistanceM);
    FighterState fighter;
    fighter.latitudeDeg = start.latitudeDeg;
    fighter.longitudeDeg = start.longitudeDeg;
    fighter.altitudeM = own.altitudeM;
    fighter.headingDeg = WrapHeading360(track);
    // Must equal the start speed assumed in FighterSpawnDistanceM, or the approach no longer takes
    // the planned time.
    fighter.speedMps = 2.0 * BaseSpeed(own.groundSpeedMps);
    fighter.rollDeg = 0.0;
    fighter.phase = kFighterApproach;
    fighter.phaseStartSec = nowSec;
    fighter.breakSide = FighterBreakSide(config.positionDirDeg);
    fighter.breakStartHeadingDeg = 0.0;
    fighter.holdOffsetX = 0.0;
    fighter.holdOffsetZ = 0.0;
    fighter.modeSId = modeSId;
    fighter.config = config;
    return fighter;
}

FighterStepResult StepFighter(FighterState& f, const FighterOwnAircraft& own, double nowSec, double dt)
{
    FighterStepResult result;
    const double r = own.trackDeg;
    const double base = BaseSpeed(own.groundSpeedMps);
    Targets target;
    // Holds for approach, hold and advance; break-away overwrites it below.
    target.altitudeM = own.altitudeM + f.config.altitudeOffsetFt * kMetresPerFoot;

    // The hold point and its offset from the fighter, while approaching or holding.
    LocalOffset holdFromOwn;
    if (f.phase == kFighterApproach || f.phase == kFighterHold) {
        const GeoPoint hold = DestinationPoint(own.latitudeDeg, own.longitudeDeg,
                                               WrapHeading360(r + f.config.positionDirDeg),
                                               f.config.positionDistanceFt * kMetresPerFoot);
        holdFromOwn = LatLonToLocalOffset(hold.latitudeDeg, hold.longitudeDeg, own.latitudeDeg, own.longitudeDeg);

        if (f.phase == kFighterApproach) {
            const LocalOffset toHold =
                LatLonToLocalOffset(hold.latitudeDeg, hold.longitudeDeg, f.latitudeDeg, f.longitudeDeg);
            const double dx = toHold.east;
            const double dz = toHold.south;
            const double distance = std::hypot(dx, dz);
            result.approach = FighterApproach{distance, own.groundSpeedMps, f.speedMps};
            if (distance > kNearBandM) {
                // North is negative z, hence the sign: a hold point 100 m east and 0 m south gives
                // a heading of 90 degrees.
                target.headingDeg = WrapHeading360(std::atan2(dx, -dz) * kRadToDeg);
                target.speedMps = BandSpeed(distance, base);
            } else {
                const double s = std::sin(r * kDegToRad);
                const double c = std::cos(r * kDegToRad);
                const double along = dx * s - dz * c;  // hold point ahead of the fighter
                const double cross = dx * c + dz * s;  // hold point to its right
                // Close in, the fighter keeps to the own track and only leans towards the hold
                // point, as the direct bearing would swing wildly near it. 40 m to the right gives
                // 6 degrees; from 100 m the lean stays at 15.
                target.headingDeg = WrapHeading360(r + Clamp(kNearSteerGain * cross, kNearSteerMaxDeg));
                // After an overshoot `along` is negative, so the fighter flies slower than the own
                // aircraft and drops back, but never below zero speed.
                target.speedMps =
                    std::max(0.0, own.groundSpeedMps + std::copysign(NearClosingSpeed(std::fabs(along)), along));
            }
            if (distance <= kArrivalHorizontalM && std::fabs(target.altitudeM - f.altitudeM) <= kArrivalVerticalM) {
                // Formation starts where this frame's free flight would have taken the fighter.
                const GeoPoint next = DestinationPoint(f.latitudeDeg, f.longitudeDeg, f.headingDeg, f.speedMps * dt);
                const LocalOffset offset =
                    LatLonToLocalOffset(next.latitudeDeg, next.longitudeDeg, own.latitudeDeg, own.longitudeDeg);
                f.holdOffsetX = offset.east;
                f.holdOffsetZ = offset.south;
                // The phase changes before the position is worked out, so the formation branch
                // below already places the fighter in this step, using the offset just stored.
                f.phase = kFighterHold;
                f.phaseStartSec = nowSec;
                result.arrived = true;
            }
        } else {
            target.headingDeg = r;
            target.speedMps = own.groundSpeedMps;
            // The roll depends on the time since the hold began, not on any turn being flown.
            f.rollDeg = FighterWingRockRollDeg(nowSec - f.phaseStartSec);
        }
    } else if (f.phase == kFighterAdvance) {
        f.rollDeg = 0.0;
        target.speedMps = kDepartSpeedFactor * base;
        target.headingDeg = r;
        if (nowSec - f.phaseStartSec >= kAdvanceSec) {
            // From this step on the position comes from free flight again, starting where the
            // formation left the fighter.
            f.phase = kFighterBreakAway;
            f.phaseStartSec = nowSec;
            f.breakStartHeadingDeg = f.headingDeg;
            result.breakingAway = true;
        }
    } else {
        // The turn away is flown here directly, up to 90 degrees off the break start heading.
        const double turned = HeadingDifference(f.headingDeg, f.breakStartHeadingDeg);
        // Multiplying by the side makes progress positive for either direction. Breaking right
        // from 350 degrees and now at 20, the fighter has turned 30 and has 60 left.
        const double left = std::max(kBreakTurnDeg - turned * f.breakSide, 0.0);
        f.headingDeg = WrapHeading360(f.headingDeg + std::min(left, kBreakTurnRateDegPerSec * dt) * f.breakSide);
        f.rollDeg = 0.0;
        if (nowSec - f.phaseStartSec >= kBreakAwaySec) {
            result.finished = true;
            return result;
        }
        target.speedMps = kDepartSpeedFactor * base;
        target.altitudeM = f.altitudeM + kBreakClimbTargetM;
        target.climbRateMps = kBreakClimbRateMps;
        target.turnRateDegPerSec = kBreakTurnRateDegPerSec;
        // The turn is already flown, so the shared turn code below must find no difference left to
        // add.
        target.headingDeg = f.headingDeg;
    }

    f.headingDeg = WrapHeading360(
        f.headingDeg + Clamp(HeadingDifference(target.headingDeg, f.headingDeg), target.turnRateDegPerSec * dt));
    const double climb = Clamp(target.altitudeM - f.altitudeM, target.climbRateMps * dt);
    f.altitudeM += climb;
    // A frame of zero length moves nothing and must not divide by zero.
    result.verticalSpeedMps = dt > 0.0 ? climb / dt : 0.0;
    f.speedMps += Clamp(target.speedMps - f.speedMps, kAccelerationMps2 * dt);

    GeoPoint position{f.latitudeDeg, f.longitudeDeg};
    if (f.phase == kFighterApproach || f.phase == kFighterBreakAway) {
        position = DestinationPoint(f.latitudeDeg, f.longitudeDeg, f.headingDeg, f.speedMps * dt);
    } else {
        if (f.phase == kFighterHold) {
            // Formation: the offset closes on the hold point no faster than it could brake.
            const double ex = holdFromOwn.east - f.holdOffsetX;
            const double ez = holdFromOwn.south - f.holdOffsetZ;
            const double error = std::hypot(ex, ez);
            if (error > kHoldCorrectionDoneM) {
                // Taking the smaller value prevents overshooting in a long frame. An error of 2 m
                // closes at about 6.4 m/s, so a 0.05 s frame moves the offset 0.32 m.
                const double move = std::min(error, NearClosingSpeed(error) * dt);
                f.holdOffsetX += ex / error * move;
                f.holdOffsetZ += ez / error * move;
            }
        } else {
            // Advance: the formation slides forward at the fighter's excess speed.
            const double slide = std::max(f.speedMps - own.groundSpeedMps, 0.0) * dt;
            f.holdOffsetX += BearingToLocalX(r, slide);
            f.holdOffsetZ += BearingToLocalZ(r, slide);
        }
        // Rebuilt from the own position every step, so the formation follows the own aircraft
        // without drifting.
        position = LocalOffsetToLatLon(own.latitudeDeg, own.longitudeDeg, f.holdOffsetX, f.holdOffsetZ);
    }
    f.latitudeDeg = position.latitudeDeg;
    f.longitudeDeg = position.longitudeDeg;
    return result;
}
