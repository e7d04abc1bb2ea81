#pragma once
// The event logic that shapes an encounter around the simulator's TA and RA: stretching the
// interval from TA to RA, the TA-only intruder that turns away before an RA can come, and the
// intruder's own RA. Each works on the slot's TargetState and reports what happened, so the
// caller can log and publish it.
#include "EncounterGeometry.h"
#include "TcasSensitivityTable.h"
#include "TrafficRecords.h"

// RAs and the stretch are off at or below this height above ground.
inline constexpr double kRaMinAglFt = 1000.0;

struct StretchInputs {
    double extendSec = 0.0;   // E, the wanted TA-to-RA interval
    double ownAglFt = 0.0;
    double tcpaPrevSec = -1.0;  // time to CPA published at the end of the previous frame
    double nowSec = 0.0;
    double frameStepSec = 0.0;
    FlatVector intruder;      // relative to the own aircraft
    FlatVector track;         // the intruder's unit track
    FlatVector ownVelocity;
    // The pass the settings ask for at the closest point: the lateral offset (m, 0 for none)
    // and the altitude offset (ft), where the vertical guidance takes the intruder.
    double setMissM = 0.0;
    double setVerticalFt = 0.0;
};

struct StretchOutcome {
    bool entered = false;     // entered the TA band this frame
    bool completed = false;   // ramp complete, speed frozen
    bool abandoned = false;   // the geometry cannot hold the ramp
    double abandonSpeedMps = 0.0;
    double coeffS = 0.0;
    bool rampActive = false;  // the ramp set the speed: no normal correction this frame
};

// Slows (or speeds) the intruder from the TA on so that its time to closest approach falls from
// one second below the TA time to one second above the RA time over `extendSec` seconds. On a
// fixed track a slower intruder passes elsewhere; when the pass its present speed would fly
// comes inside the collision limits although the set pass does not, the ramp is abandoned and
// the stretch not tried again in this encounter.
StretchOutcome StretchTaToRa(TargetState& state, const TcasSensitivityRow& row, const StretchInputs& in);

struct FlyAwayInputs {
    bool taOnly = false;
    double tcpaPrevSec = -1.0;
    double ownAltitudeM = 0.0;
    double raRateFpm = 0.0;
};

// Starts the TA-only intruder's vertical escape once its TA is due. Returns true on the frame
// it starts. The escape leaves the simulator's RA altitude band before the RA time, at no
// less than twice the RA rate.
bool StartTaOnlyFlyAway(TargetState& state, const TcasSensitivityRow& row, const FlyAwayInputs& in);

// Vertical speed of a fleeing TA-only intruder this frame.
double FlyAwayVerticalSpeedMps(const TargetState& state, double raRateFpm);

struct RaInputs {
    double tcpaSec = 0.0;         // this frame's, infinite when not closing
    double verticalSepFt = 0.0;   // without sign
    double ownAglFt = 0.0;
    double ownAltitudeM = 0.0;
    bool taOnly = false;
};

enum class RaChange { None, Started, Cleared };

RaChange UpdateRaState(TargetState& state, const TcasSensitivityRow& row, const RaInputs& in);
