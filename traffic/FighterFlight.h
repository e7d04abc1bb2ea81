#pragma once
// How the intercept fighter flies, without the engine: the approach-time estimate, where it
// starts, the wing rock, and one flight step of the phases approach, hold, advance and
// break-away. The engine decides when to spawn, depart or remove it and publishes its status.
#include <optional>

#include "TrafficRecords.h"

// The own aircraft in the current frame, as the fighter sees it.
struct FighterOwnAircraft {
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    double altitudeM = 0.0;
    double trackDeg = 0.0;  // reference direction: ground track, or true heading when slow
    double groundSpeedMps = 0.0;
};

// Seconds the fighter needs to close `distanceM` on an aircraft flying at `ownSpeedMps` when
// it flies the approach speed schedule from `fighterSpeedMps`; 0 at or below 0.5 m, at most
// 1000 s, and it stops counting once the fighter no longer closes.
double EstimateFighterApproachTime(double distanceM, double ownSpeedMps, double fighterSpeedMps);

// Distance behind the own aircraft from which the approach takes about 30 s, at least 1 nm.
double FighterSpawnDistanceM(double ownSpeedMps);

// +1 (break to the right) when the hold position lies right of the own track, else -1.
double FighterBreakSide(double holdDirectionDeg);

// Bank angle of the wing rock `elapsedSec` after the hold phase began: two rocks of at most
// 20 degrees between 5 s and 9 s, level otherwise.
double FighterWingRockRollDeg(double elapsedSec);

// A fresh approach: `spawnDistanceM` straight behind the own aircraft, at its altitude, on its
// track at twice the base speed.
FighterState MakeSpawnedFighter(const FighterOwnAircraft& own, const FighterConfig& config, int modeSId,
                                double nowSec, double spawnDistanceM);

// What the approach time is estimated from. The estimate steps through the whole approach, so
// it is worked out only when it is asked for, not in every frame.
struct FighterApproach {
    double distanceM = 0.0;
    double ownSpeedMps = 0.0;
    double fighterSpeedMps = 0.0;

    double timeToCpaSec() const { return EstimateFighterApproachTime(distanceM, ownSpeedMps, fighterSpeedMps); }
};

// The published time to the hold point: estimated from the last step's approach when it is first
// read after that step, and -1 when there is no approach.
class FighterTimeToCpa {
public:
    void set(const std::optional<FighterApproach>& approach)
    {
        approach_ = approach;
        seconds_.reset();
    }
    float get() const
    {
        if (!seconds_) seconds_ = approach_ ? static_cast<float>(approach_->timeToCpaSec()) : -1.0f;
        return *seconds_;
    }

private:
    std::optional<FighterApproach> approach_;
    mutable std::optional<float> seconds_;
};

// What one flight step did besides moving the fighter.
struct FighterStepResult {
    bool arrived = false;       // approach reached the hold window: now holding
    bool breakingAway = false;  // advance ended: now breaking away
    bool finished = false;      // break-away is over: the fighter is to be removed, state untouched
    std::optional<FighterApproach> approach;  // while approaching, from where the step began
    double verticalSpeedMps = 0.0;
};

// Flies the fighter for `dt` seconds ending at `nowSec`.
FighterStepResult StepFighter(FighterState& fighter, const FighterOwnAircraft& own, double nowSec, double dt);
