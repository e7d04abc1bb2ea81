// The user's aircraft as the simulator host flies it: straight great-circle
// steps at the current heading and true airspeed, carried by the wind, with
// turn, climb/descent, speed-change and wind-change manoeuvres that may run at
// the same time. As in X-Plane, heading and airspeed are what the aircraft
// holds; ground track (hpath) and groundspeed follow from the wind. Without
// wind they equal heading and airspeed exactly.
#pragma once

#include "model/Vec3.h"

#include <optional>

namespace xpsim {

enum class TurnDirection { Shortest, Left, Right };

// X-Plane units: degrees, metres, m/s; angles in degrees true.
struct OwnAircraftState {
    double lat = 0.0;
    double lon = 0.0;
    double elevM = 0.0;   // MSL
    double aglM = 0.0;
    double psi = 0.0;     // heading
    double hpath = 0.0;   // track
    double gsMps = 0.0;   // groundspeed
    double vsMps = 0.0;
    double phi = 0.0;     // bank, positive right wing down
    double theta = 0.0;   // pitch, taken as the flight-path angle
    double tasMps = 0.0;  // true airspeed, the speed the aircraft holds
};

// Where the wind blows from (degrees true) and how fast.
struct Wind {
    double fromDeg = 0.0;
    double speedKt = 0.0;
};

class OwnAircraft {
public:
    // speedKt: the true airspeed, which is the groundspeed until a wind blows.
    OwnAircraft(double latDeg, double lonDeg, double altFt, double hdgDeg, double speedKt, double vsFpm,
                double groundElevM = 0.0);

    // Advances by dt seconds; non-positive dt does nothing. Long steps are cut
    // into short ones so that turns and level-offs stay accurate.
    void step(double dt);

    // Each manoeuvre replaces a running one of its kind. Rates must be
    // positive (std::invalid_argument otherwise).
    void turnTo(double headingDeg, double rateDegPerS, TurnDirection direction = TurnDirection::Shortest);
    // Climbs or descends towards the target, whichever way it lies, and
    // levels off exactly on it.
    void climbTo(double targetFt, double rateFpm);
    // The true airspeed.
    void changeSpeed(double targetKt, double rateKtPerS);
    // The wind at once, or changing evenly to it over overS seconds (from where it
    // blows and its speed, as a vector, so that a change through calm is smooth).
    void setWind(const Wind& wind, double overS = 0.0);
    Wind wind() const;

    void setGroundElevation(double groundElevM);
    double groundElevation() const { return groundElevM_; }

    bool turning() const { return turn_.has_value(); }
    bool climbing() const { return climb_.has_value(); }
    bool changingSpeed() const { return speed_.has_value(); }
    bool changingWind() const { return windChange_.has_value(); }

    const OwnAircraftState& state() const { return state_; }
    // Velocity in the local frame (x east, y up, z south) at the aircraft.
    Vec3 localVelocity() const;

private:
    struct Turn {
        double targetDeg;
        double rateDegPerS;
        double sign;  // +1 right, -1 left
    };
    struct Climb {
        double targetM;
    };
    struct SpeedChange {
        double targetMps;
        double accelMps2;
    };
    // Wind velocity, where it blows to: east and north m/s.
    struct WindVector {
        double east = 0.0;
        double north = 0.0;
    };
    struct WindChange {
        WindVector target;
        double remainingS;
    };

    void subStep(double h);
    // On the ground the wheels hold the aircraft against the wind.
    bool airborne() const { return state_.elevM > groundElevM_; }
    WindVector stepWind(double h);
    void clampToGround();
    void refreshDerived();

    OwnAircraftState state_;
    double groundElevM_ = 0.0;
    double turnRateRad_ = 0.0;  // signed, during the last step
    std::optional<Turn> turn_;
    std::optional<Climb> climb_;
    std::optional<SpeedChange> speed_;
    WindVector wind_;
    std::optional<WindChange> windChange_;
};

}  // namespace xpsim
