/*
 * Flies the aircraft by cutting each time step into short sub-steps that advance heading,
 * airspeed, wind, position and height in that order. The manoeuvre calls only store a target and
 * rate, apart from climbs, which set the vertical speed at once; the sub-steps then work towards
 * the targets and drop each one when it is reached. Track, groundspeed, height above ground, bank
 * and pitch are never integrated but recomputed from the rest, so code that changes heading,
 * speed, wind or elevation must finish with refreshDerived, after clampToGround where the height
 * may have changed.
 */
#include "model/OwnAircraft.h"

#include "model/Units.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace xpsim {
namespace {

constexpr double kMaxSubStepS = 0.05;

double NormalizeDeg(double deg) {
    double d = std::fmod(deg, 360.0);
    if (d < 0.0) d += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to keep the
    // result in [0, 360).
    return d >= 360.0 ? 0.0 : d;
}

void RequirePositive(double value, const char* what) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(value > 0.0) || !std::isfinite(value)) throw std::invalid_argument(std::string(what) + " must be positive");
}

// Destination on a sphere from a start point, initial bearing and distance.
void GreatCircleStep(double& latDeg, double& lonDeg, double bearingDeg, double distanceM) {
    const double lat1 = DegToRad(latDeg);
    const double lon1 = DegToRad(lonDeg);
    const double brg = DegToRad(bearingDeg);
    const double delta = distanceM / kSphereRadiusM;
    const double sinLat2 = std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(brg);
    // Rounding can push the sine just past 1 near a pole, where asin would return NaN.
    const double lat2 = std::asin(std::clamp(sinLat2, -1.0, 1.0));
    const double lon2 = lon1 + std::atan2(std::sin(brg) * std::sin(delta) * std::cos(lat1),
                                          std::cos(delta) - std::sin(lat1) * sinLat2);
    latDeg = RadToDeg(lat2);
    // Wraps the longitude across the date line: 181 degrees becomes -179.
    lonDeg = RadToDeg(std::remainder(lon2, 2.0 * kPi));
}

}  // namespace

OwnAircraft::OwnAircraft(double latDeg, double lonDeg, double altFt, double hdgDeg, double speedKt, double vsFpm,
                         double groundElevM)
    : groundElevM_(groundElevM) {
    state_.lat = latDeg;
    state_.lon = lonDeg;
    state_.elevM = altFt * kMetresPerFoot;
    state_.psi = NormalizeDeg(hdgDeg);
    state_.tasMps = std::max(0.0, speedKt * kMpsPerKt);
    state_.vsMps = vsFpm * kMpsPerFpm;
    clampToGround();
    refreshDerived();
}

void OwnAircraft::turnTo(double headingDeg, double rateDegPerS, TurnDirection direction) {
    RequirePositive(rateDegPerS, "turn rate");
    const double target = NormalizeDeg(headingDeg);
    // From 350 to 10 degrees the difference of -340 becomes +20, a right turn.
    const double delta = std::remainder(target - state_.psi, 360.0);  // in [-180, 180]
    // Already on the heading: a running turn is dropped and the bank taken out, even if a
    // direction was asked for.
    if (delta == 0.0) {
        turn_.reset();
        turnRateRad_ = 0.0;
        refreshDerived();
        return;
    }
    // For an exact reversal the shortest way is a tie, settled by the sign: 0 to 180 turns right,
    // 180 to 0 turns left.
    double sign = delta > 0.0 ? 1.0 : -1.0;
    if (direction == TurnDirection::Left) sign = -1.0;
    if (direction == TurnDirection::Right) sign = 1.0;
    turn_ = Turn{target, rateDegPerS, sign};
}

void OwnAircraft::climbTo(double targetFt, double rateFpm) {
    RequirePositive(rateFpm, "vertical rate");
    const double targetM = targetFt * kMetresPerFoot;
    const double rate = rateFpm * kMpsPerFpm;
    if (targetM == state_.elevM) {
        climb_.reset();
        state_.vsMps = 0.0;
    } else {
        climb_ = Climb{targetM};
        state_.vsMps = targetM > state_.elevM ? rate : -rate;
    }
    // A descent ordered on the ground is cancelled here at once, while a climb keeps its rate and
    // can lift off.
    clampToGround();
    refreshDerived();
}

void OwnAircraft::changeSpeed(double targetKt, double rateKtPerS) {
    RequirePositive(rateKtPerS, "acceleration");
    if (!(targetKt >= 0.0)) throw std::invalid_argument("target speed must not be negative");
    speed_ = SpeedChange{targetKt * kMpsPerKt, rateKtPerS * kMpsPerKt};
}

void OwnAircraft::setWind(const Wind& wind, double overS) {
    if (!std::isfinite(wind.fromDeg) || !std::isfinite(wind.speedKt) || wind.speedKt < 0.0)
        throw std::invalid_argument("wind needs a direction and a speed that is not negative");
    if (!(overS >= 0.0) || !std::isfinite(overS)) throw std::invalid_argument("wind change time must not be negative");
    // Wind is given by where it blows from but stored as where it blows to: from 270 gives a
    // vector pointing east.
    const double to = DegToRad(wind.fromDeg + 180.0);
    const WindVector target{wind.speedKt * kMpsPerKt * std::sin(to), wind.speedKt * kMpsPerKt * std::cos(to)};
    // The present wind stays as the starting point, so a new change may take over from one that is
    // half done.
    if (overS > 0.0) {
        windChange_ = WindChange{target, overS};
        return;
    }
    windChange_.reset();
    wind_ = wind.speedKt == 0.0 ? WindVector{} : target;
    refreshDerived();
}

Wind OwnAircraft::wind() const {
    const double speed = std::hypot(wind_.east, wind_.north);
    if (speed == 0.0) return {};
    return {NormalizeDeg(RadToDeg(std::atan2(wind_.east, wind_.north)) + 180.0), speed / kMpsPerKt};
}

OwnAircraft::WindVector OwnAircraft::stepWind(double h) {
    const WindVector before = wind_;
    if (windChange_) {
        // The share is taken of the gap that is left, which makes the change linear. With 2 s
        // remaining and h = 0.5 the first step covers a quarter, and the next a third of the other
        // three quarters, which is again a quarter.
        const double f = std::min(1.0, h / windChange_->remainingS);
        wind_.east += (windChange_->target.east - wind_.east) * f;
        wind_.north += (windChange_->target.north - wind_.north) * f;
        windChange_->remainingS -= h;
        if (f >= 1.0) {
            // Setting the target outright removes rounding left over from the steps.
            wind_ = windChange_->target;
            windChange_.reset();
        }
    }
    // The mean over the sub-step, so that the caller's product with h gives the drift under a
    // changing wind.
    return {0.5 * (before.east + wind_.east), 0.5 * (before.north + wind_.north)};
}

void OwnAircraft::setGroundElevation(double groundElevM) {
    groundElevM_ = groundElevM;
    clampToGround();
    refreshDerived();
}

void OwnAircraft::step(double dt) {
    if (!(dt > 0.0)) return;
    // Rounding up keeps h within the limit: 0.12 s becomes three sub-steps of 0.04 s.
    const int n = static_cast<int>(std::ceil(dt / kMaxSubStepS));
    const double h = dt / n;
    for (int i = 0; i < n; ++i) subStep(h);
}

void OwnAircraft::subStep(double h) {
    // Heading: the position step uses the mid-step heading, which follows
    // the arc of a steady turn closely.
    double headingChange = 0.0;
    double nextHeading = state_.psi;
    turnRateRad_ = 0.0;
    if (turn_) {
        // Degrees still to go in the chosen direction, from 0 up to 360: from 10 to 350 this is 20
        // turning left but 340 turning right.
        const double remaining = NormalizeDeg(turn_->sign * (turn_->targetDeg - state_.psi));
        const double wanted = turn_->rateDegPerS * h;
        if (wanted >= remaining) {
            headingChange = turn_->sign * remaining;
            // Taking the target itself avoids overshoot, and turnRateRad_ stays zero, so the wings
            // are level after this sub-step.
            nextHeading = turn_->targetDeg;
            turn_.reset();
        } else {
            headingChange = turn_->sign * wanted;
            nextHeading = NormalizeDeg(state_.psi + headingChange);
            turnRateRad_ = DegToRad(turn_->sign * turn_->rateDegPerS);
        }
    }

    // Airspeed: exact distance through the air for a linear speed change that may
    // end mid-step.
    double distance = state_.tasMps * h;
    if (speed_) {
        const double gap = speed_->targetMps - state_.tasMps;
        // Zero if the speed is already right, in which case the order ends in this sub-step.
        const double reachS = std::abs(gap) / speed_->accelMps2;
        if (reachS <= h) {
            distance = 0.5 * (state_.tasMps + speed_->targetMps) * reachS + speed_->targetMps * (h - reachS);
            state_.tasMps = speed_->targetMps;
            speed_.reset();
        } else {
            const double next = state_.tasMps + std::copysign(speed_->accelMps2 * h, gap);
            distance = 0.5 * (state_.tasMps + next) * h;
            state_.tasMps = next;
        }
    }

    // Over the ground: the way through the air plus what the wind carried.
    const double midHeading = NormalizeDeg(state_.psi + 0.5 * headingChange);
    const WindVector wind = stepWind(h);
    // The calm case skips the vector sum, so no rounding creeps in. Height is updated further
    // down, so airborne() here tells the state at the start of the sub-step.
    if ((wind.east == 0.0 && wind.north == 0.0) || !airborne()) {
        GreatCircleStep(state_.lat, state_.lon, midHeading, distance);
    } else {
        const double east = distance * std::sin(DegToRad(midHeading)) + wind.east * h;
        const double north = distance * std::cos(DegToRad(midHeading)) + wind.north * h;
        GreatCircleStep(state_.lat, state_.lon, RadToDeg(std::atan2(east, north)), std::hypot(east, north));
    }
    state_.psi = nextHeading;

    // Vertical: level off exactly on the target.
    const double nextElev = state_.elevM + state_.vsMps * h;
    // The two differences have opposite signs when the sub-step passes the target: from 1000 to
    // 1010 with the target at 1005 gives 5 times -5. Zero means it was met exactly.
    if (climb_ && (nextElev - climb_->targetM) * (state_.elevM - climb_->targetM) <= 0.0) {
        state_.elevM = climb_->targetM;
        state_.vsMps = 0.0;
        climb_.reset();
    } else {
        state_.elevM = nextElev;
    }
    clampToGround();
    refreshDerived();
}

void OwnAircraft::clampToGround() {
    // Contact counts as on the ground, so a descent is also stopped at exactly this height.
    if (state_.elevM > groundElevM_) return;
    state_.elevM = groundElevM_;
    if (state_.vsMps < 0.0) {
        state_.vsMps = 0.0;
        climb_.reset();
    }
}

void OwnAircraft::refreshDerived() {
    state_.aglM = state_.elevM - groundElevM_;
    if ((wind_.east == 0.0 && wind_.north == 0.0) || !airborne()) {
        state_.hpath = state_.psi;
        state_.gsMps = state_.tasMps;
    } else {
        const double hdg = DegToRad(state_.psi);
        const double east = state_.tasMps * std::sin(hdg) + wind_.east;
        const double north = state_.tasMps * std::cos(hdg) + wind_.north;
        state_.gsMps = std::hypot(east, north);
        // Standing still over the ground, the track is the heading.
        state_.hpath = state_.gsMps > 0.0 ? NormalizeDeg(RadToDeg(std::atan2(east, north))) : state_.psi;
    }
    // Bank of a coordinated turn, tan(phi) = speed times turn rate over gravity: 100 m/s at 3
    // degrees per second gives about 28 degrees.
    state_.phi = RadToDeg(std::atan(state_.tasMps * turnRateRad_ / kGravity));
    // Pitch follows the flight path through the air.
    state_.theta = (state_.tasMps == 0.0 && state_.vsMps == 0.0) ? 0.0 : RadToDeg(std::atan2(state_.vsMps, state_.tasMps));
}

Vec3 OwnAircraft::localVelocity() const {
    const double hdg = DegToRad(state_.hpath);
    return {state_.gsMps * std::sin(hdg), state_.vsMps, -state_.gsMps * std::cos(hdg)};
}

}  // namespace xpsim
