#pragma once
// The records of one intruder slot and of the fighter: the settings each was spawned with and
// its live state. The encounter planning, intruder flight and fighter units fill them.
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "FlatVector.h"

// Settings of one intruder slot; a change of any of them respawns the intruder.
struct TargetConfig {
    float distanceNm = 0.0f;
    float bearingDeg = 0.0f;
    float altitudeOffsetFt = 0.0f;
    float speedKt = 0.0f;
    float lateralOffsetDirDeg = 0.0f;
    float lateralOffsetFt = 0.0f;
    std::string icaoType;
    std::string airline;

    // Plain floating-point equality. A NaN never equals anything, so a slot is checked for
    // finite numbers before configs are compared.
    bool operator==(const TargetConfig&) const = default;
    // The same over the numbers alone, the model's type and airline left out.
    bool sameNumbers(const TargetConfig& other) const;
    bool allFinite() const;

private:
    auto numbers() const
    {
        return std::tie(distanceNm, bearingDeg, altitudeOffsetFt, speedKt, lateralOffsetDirDeg, lateralOffsetFt);
    }
};

inline bool TargetConfig::sameNumbers(const TargetConfig& other) const
{
    return numbers() == other.numbers();
}

inline bool TargetConfig::allFinite() const
{
    return std::apply([](auto... value) { return (std::isfinite(value) && ...); }, numbers());
}

// Live state of one intruder slot (metres, m/s, seconds, degrees).
struct TargetState {
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    double trackDeg = 0.0;
    FlatVector trackDirection;  // unit vector of trackDeg, which never changes after spawn
    double speedMps = 0.0;
    double meetTimeSec = 0.0;  // planned time from spawn to the meeting, dwell included
    double spawnTimeSec = 0.0;
    double altitudeM = 0.0;
    double verticalSpeedMps = 0.0;
    bool raActive = false;
    int raSense = 0;  // +1 climb, -1 descend, 0 none
    int modeSId = 0;
    TargetConfig config;
    std::optional<double> unreachableSince;
    bool wasReachable = false;
    std::optional<double> taBandSince;
    bool rampFrozen = false;
    // A ramp would have flown it into the own aircraft: no stretch for the rest of the encounter.
    bool stretchRefused = false;
    bool taOnlyFleeing = false;
    int fleeSense = 0;  // +1 climbing away, -1 descending away
    // Added to the solved meeting time when the TA-to-RA interval is stretched.
    double extensionDwellSec = 0.0;
    // Least escape rate of a fleeing TA-only intruder, enough to leave the RA altitude band.
    double fleeMinRateMps = 0.0;
    // Its own RA has cleared: it stays level instead of steering back into the conflict.
    bool raResolved = false;
};

// Settings of the fighter; a change respawns it while it approaches or holds.
struct FighterConfig {
    float positionDirDeg = 315.0f;
    float positionDistanceFt = 500.0f;
    float altitudeOffsetFt = 50.0f;
    std::string icaoType = "A320";
    std::string airline;

    bool operator==(const FighterConfig&) const = default;
};

enum FighterPhase : int {
    kFighterApproach = 0,
    kFighterHold = 1,
    kFighterAdvance = 2,
    kFighterBreakAway = 3,
};

// Live state of the fighter.
struct FighterState {
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    double altitudeM = 0.0;
    double headingDeg = 0.0;
    double speedMps = 0.0;
    double rollDeg = 0.0;
    int phase = kFighterApproach;
    double phaseStartSec = 0.0;
    double breakSide = 1.0;  // +1 right, -1 left
    double breakStartHeadingDeg = 0.0;
    double holdOffsetX = 0.0;  // m east of the own aircraft
    double holdOffsetZ = 0.0;  // m south of the own aircraft
    int modeSId = 0;
    FighterConfig config;
};
