#include "TaRaShaping.h"

#include <algorithm>
#include <cmath>

#include "Collision.h"
#include "Units.h"

namespace {

constexpr double kMinCoeffS = 1e-6;
constexpr double kMinTargetTauSec = 0.1;

// TCAS II's altitude threshold for RAs (ZTHR), per row of the sensitivity table. A TA-only
// intruder must be further away than this, with a margin, before the RA would be due.
constexpr double kTcasRaAltitudeThresholdFt[TcasSensitivityTable::kRows.size()] = {
    600.0, 600.0, 600.0, 600.0, 700.0, 800.0,
};
constexpr double kFlyAwayMarginFt = 100.0;
constexpr double kFlyAwayLeadSec = 2.0;

// The row must be a reference into kRows itself, as rowFor returns; a copy would give a
// meaningless index. The threshold table runs parallel to kRows, and a row added there without a
// threshold here would read as zero.
std::size_t RowIndex(const TcasSensitivityRow& row)
{
    return static_cast<std::size_t>(&row - TcasSensitivityTable::kRows.data());
}

StretchOutcome Abandon(TargetState& state, double requiredSpeedMps, double coeffS)
{
    state.taBandSince.reset();
    StretchOutcome outcome;
    outcome.abandoned = true;
    outcome.abandonSpeedMps = requiredSpeedMps;
    outcome.coeffS = coeffS;
    return outcome;
}

}  // namespace

StretchOutcome StretchTaToRa(TargetState& state, const TcasSensitivityRow& row, const StretchInputs& in)
{
    StretchOutcome outcome;
    if (state.rampFrozen || state.stretchRefused) return outcome;
    if (!(in.extendSec > 0.0) || in.ownAglFt <= kRaMinAglFt || state.raActive) {
        state.taBandSince.reset();
        return outcome;
    }
    const bool inWindow = in.tcpaPrevSec >= 0.0 && in.tcpaPrevSec <= row.taTimeSec;
    if (!state.taBandSince) {
        if (!inWindow || !(in.extendSec > row.nativeTaToRaSec() - 1.0)) return outcome;
        state.taBandSince = in.nowSec;
        outcome.entered = true;
    } else if (!inWindow) {
        state.taBandSince.reset();
        return outcome;
    }

    const double inBand = in.nowSec - *state.taBandSince;
    if (inBand >= in.extendSec) {
        state.rampFrozen = true;
        state.taBandSince.reset();
        outcome.completed = true;
        return outcome;
    }

    const double range = Length(in.intruder);
    const double coeffS = -Dot(in.intruder, in.track) / std::max(1.0, range);
    if (std::fabs(coeffS) <= kMinCoeffS) {
        StretchOutcome abandoned = Abandon(state, 0.0, coeffS);
        abandoned.entered = outcome.entered;
        return abandoned;
    }
    const double f = std::clamp(inBand / in.extendSec, 0.0, 1.0);
    const double startTau = row.taTimeSec - 1.0;
    const double endTau = row.raTimeSec + 1.0;
    const double targetTau = startTau - f * (startTau - endTau);
    double required = 0.0;
    if (targetTau > kMinTargetTauSec) {
        required = (range / targetTau - Dot(in.intruder, in.ownVelocity) / std::max(1.0, range)) / coeffS;
    }
    if (targetTau <= kMinTargetTauSec || required < kMinCommandSpeedMps || required > kMaxCommandSpeedMps) {
        StretchOutcome abandoned = Abandon(state, required, coeffS);
        abandoned.entered = outcome.entered;
        return abandoned;
    }
    const double passM = PassDistance(in.intruder, in.track * state.speedMps - in.ownVelocity);
    if (!IsCollision(in.setMissM, in.setVerticalFt) && IsCollision(passM, in.setVerticalFt)) {
        state.stretchRefused = true;
        StretchOutcome abandoned = Abandon(state, required, coeffS);
        abandoned.entered = outcome.entered;
        return abandoned;
    }

    state.speedMps += (required - state.speedMps) * SpeedLag(in.frameStepSec);
    state.wasReachable = true;
    state.unreachableSince.reset();
    outcome.rampActive = true;
    outcome.coeffS = coeffS;
    return outcome;
}

bool StartTaOnlyFlyAway(TargetState& state, const TcasSensitivityRow& row, const FlyAwayInputs& in)
{
    if (!in.taOnly || state.taOnlyFleeing) return false;
    if (!(in.tcpaPrevSec >= 0.0 && in.tcpaPrevSec <= row.taTimeSec)) return false;

    state.taOnlyFleeing = true;
    state.fleeSense = in.ownAltitudeM <= state.altitudeM ? 1 : -1;
    // The climb or descent that leaves the RA altitude band a little before the RA is due.
    const double separationFt = std::fabs(state.altitudeM - in.ownAltitudeM) / kMetresPerFoot;
    const double clearFt = kTcasRaAltitudeThresholdFt[RowIndex(row)] + kFlyAwayMarginFt - separationFt;
    // Lowest row, 200 ft apart, 25 s to CPA: 500 ft must be gained in 25 - 15 - 2 = 8 s, about 19
    // m/s before the cap. The one-second floor keeps a late start from dividing by zero or less.
    const double timeSec = std::max(1.0, in.tcpaPrevSec - row.raTimeSec - kFlyAwayLeadSec);
    state.fleeMinRateMps = std::clamp(clearFt * kMetresPerFoot / timeSec, 0.0, kMaxVerticalSpeedMps);
    return true;
}

double FlyAwayVerticalSpeedMps(const TargetState& state, double raRateFpm)
{
    return state.fleeSense * std::max(2.0 * raRateFpm * kMpsPerFpm, state.fleeMinRateMps);
}

RaChange UpdateRaState(TargetState& state, const TcasSensitivityRow& row, const RaInputs& in)
{
    if (state.raActive) {
        // Height above ground and the TA-only setting gate only the start, so an RA under way
        // outlasts a descent below the limit.
        if (std::isfinite(in.tcpaSec) && in.tcpaSec <= row.raTimeSec && in.verticalSepFt <= row.raVerticalFt) {
            return RaChange::None;
        }
        state.raActive = false;
        state.raSense = 0;
        state.taBandSince.reset();
        state.rampFrozen = false;
        // Clear of conflict: it levels off rather than steering back into the conflict.
        state.raResolved = true;
        return RaChange::Cleared;
    }
    if (in.ownAglFt > kRaMinAglFt && !in.taOnly && in.tcpaSec <= row.raTimeSec &&
        in.verticalSepFt <= row.raVerticalFt) {
        state.raActive = true;
        state.raSense = in.ownAltitudeM <= state.altitudeM ? 1 : -1;
        // An RA that arrives during the ramp ends it early; freezing stops the stretch from
        // starting again before the RA clears.
        if (state.taBandSince) {
            state.rampFrozen = true;
            state.taBandSince.reset();
        }
        return RaChange::Started;
    }
    return RaChange::None;
}
