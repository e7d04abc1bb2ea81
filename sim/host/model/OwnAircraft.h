// The user's aircraft as the simulator host flies it: straight great-circle
// steps at the current heading, with turn, climb/descent and speed-change
// manoeuvres that may run at the same time. No wind: heading equals track.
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
    double gsMps = 0.0;
    double vsMps = 0.0;
    double phi = 0.0;     // bank, positive right wing down
    double theta = 0.0;   // pitch, taken as the flight-path angle
    double tasMps = 0.0;  // equals groundspeed without wind
};

class OwnAircraft {
public:
    OwnAircraft(double latDeg, double lonDeg, double altFt, double hdgDeg, double gsKt, double vsFpm,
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
    void changeSpeed(double targetKt, double rateKtPerS);

    void setGroundElevation(double groundElevM);
    double groundElevation() const { return groundElevM_; }

    bool turning() const { return turn_.has_value(); }
    bool climbing() const { return climb_.has_value(); }
    bool changingSpeed() const { return speed_.has_value(); }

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

    void subStep(double h);
    void clampToGround();
    void refreshDerived();

    OwnAircraftState state_;
    double groundElevM_ = 0.0;
    double turnRateRad_ = 0.0;  // signed, during the last step
    std::optional<Turn> turn_;
    std::optional<Climb> climb_;
    std::optional<SpeedChange> speed_;
};

}  // namespace xpsim
