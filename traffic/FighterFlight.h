#pragma once
// How the intercept fighter flies, without the engine: the approach-time estimate, where it
// starts, the wing rock, and one flight step of the phases approach, hold, advance and
// break-away. The engine decides when to spawn, depart or remove it and publishes its status.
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

// What one flight step did besides moving the fighter.
struct FighterStepResult {
    bool arrived = false;       // approach reached the hold window: now holding
    bool breakingAway = false;  // advance ended: now breaking away
    bool finished = false;      // break-away is over: the fighter is to be removed, state untouched
    double timeToCpaSec = -1.0;
    double verticalSpeedMps = 0.0;
};

// Flies the fighter for `dt` seconds ending at `nowSec`.
FighterStepResult StepFighter(FighterState& fighter, const FighterOwnAircraft& own, double nowSec, double dt);
