// The per-frame step of one intruder slot: whether it flies, when it is spawned again, how it
// is steered to still meet the own aircraft as that manoeuvres, its status values, its pose,
// and the end of its encounter.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "XPLMGraphics.h"
#include "Collision.h"
#include "EncounterGeometry.h"
#include "EncounterLimits.h"
#include "TaRaShaping.h"
#include "TCASTraffic.h"
#include "Units.h"

namespace {

using Topic = RequestLog::Topic;

constexpr double kUnreachableMissM = 1852.0;
constexpr double kDiscardAfterSec = 20.0;
constexpr double kRespawnDelaySec = 5.0;
constexpr double kEndPastMeetingSec = 20.0;
// The intruder is level at its altitude offset this long before its RA is due.
constexpr double kLevelBeforeRaSec = 2.0;
// Without a meeting to aim for, the intruder closes the gap to its offset over about this
// long, rather than keeping whatever vertical speed it last had.
constexpr double kOffsetReachWithoutMeetingSec = 10.0;

void LogStretch(RequestLog& requests, int number, const StretchOutcome& stretch, double extendSec,
                const TcasSensitivityRow& row, double speedMps)
{
    const int slot = number - 1;
    if (stretch.entered) {
        requests.info(Topic::TaBand, slot,
                     "TCASTraffic: target {} entering TA band, stretching TA-to-RA to {:.0f}s (native {:.0f}s)",
                     number, extendSec, row.nativeTaToRaSec());
    }
    if (stretch.completed) {
        requests.info(Topic::StretchDone, slot,
                     "TCASTraffic: target {} TA-to-RA ramp complete, freezing at {:.0f}kt", number,
                     speedMps / kMpsPerKnot);
    }
    if (stretch.abandoned) {
        requests.info(Topic::StretchAbandoned, slot,
                     "TCASTraffic: target {} TA-to-RA ramp can't achieve {:.0f}kt at this geometry (coeffS={:.3f}) "
                     "-- abandoning extension, reverting to normal correction",
                     number, stretch.abandonSpeedMps / kMpsPerKnot, stretch.coeffS);
    }
}

}  // namespace

void TCASTraffic::prepareSlotFrame(float frameStep)
{
    slotFrame.aroundOwn = FlatEarth(ownLatitudeDeg, ownLongitudeDeg);
    slotFrame.ownTrackDeg = ownTrackDeg();
    slotFrame.ownVelocity = DirectionOf(slotFrame.ownTrackDeg) * double(ownGroundSpeedMps);
    slotFrame.speedLag = SpeedLag(frameStep);
}

void TCASTraffic::updateTarget(int slot, int activeSlots, float frameStep)
{
    const bool active = modelsInstalled && settings.enabled && slot < activeSlots && settings.enabled->getAt(slot) == 1;
    if (!active) {
        if (targetStates[slot]) clearTarget(slot);
        return;
    }

    const bool repositionTaken = takeRepositionRequest(slot);
    const TargetConfig config = targetNumbers(slot);
    const float extendSec = settings.taToRaExtendSec ? settings.taToRaExtendSec->getAt(slot) : 0.0f;
    const float raRateFpm = settings.raRateFpm ? settings.raRateFpm->get() : 0.0f;
    if (!settingsFlyable(slot, config, extendSec, raRateFpm)) return;

    if (targetStates[slot]) {
        const TargetConfig& flown = targetStates[slot]->config;
        if (repositionTaken) {
            if (!spawnTarget(slot, "reposition requested", targetConfig(slot))) return;
        } else if (!settingsAsFlown(slot, config, flown)) {
            requestLog.info(Topic::Spawn, slot,
                            "TCASTraffic: target {} config changed: dist {:.2f}->{:.2f} brg {:.1f}->{:.1f} "
                            "alt_off {:.1f}->{:.1f} spd {:.1f}->{:.1f}",
                            slot + 1, flown.distanceNm, config.distanceNm, flown.bearingDeg, config.bearingDeg,
                            flown.altitudeOffsetFt, config.altitudeOffsetFt, flown.speedKt, config.speedKt);
            if (!spawnTarget(slot, "config changed", targetConfig(slot))) return;
        }
    } else {
        if (respawnAfter[slot] && simTimeSec < *respawnAfter[slot]) return;
        respawnAfter[slot].reset();
        if (!spawnTarget(slot, "no active target", targetConfig(slot))) return;
    }
    flyTarget(slot, frameStep, extendSec, raRateFpm);
}

bool TCASTraffic::takeRepositionRequest(int slot)
{
    if (!settings.repositionRequested || settings.repositionRequested->getAt(slot) == 0) return false;
    setArrayElement(settings.repositionRequested, slot, 0);
    return true;
}

namespace {

// The names of the settings that are not finite numbers, for the log; only built when one is
// not, which each frame's check tells without them.
std::string NonFiniteSettings(const TargetConfig& config, float extendSec, float raRateFpm)
{
    const std::pair<const char*, float> values[] = {
        {"distance_nm", config.distanceNm},
        {"bearing_deg", config.bearingDeg},
        {"altitude_offset_ft", config.altitudeOffsetFt},
        {"speed_kt", config.speedKt},
        {"lateral_offset_dir_deg", config.lateralOffsetDirDeg},
        {"lateral_offset_ft", config.lateralOffsetFt},
        {"ta_to_ra_extend_sec", extendSec},
        {"ra_rate_fpm", raRateFpm},
    };
    std::string names;
    for (const auto& [name, value] : values) {
        if (std::isfinite(value)) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

}  // namespace

// Settings that are no encounter fly nothing, said once until the slot flies again. A value
// that is not a finite number would never compare equal, so it would respawn the intruder
// every frame and hand non-finite positions to the kit; a range inside the collision limits
// (the initial 0 nm of slots 2 to 8) would wreck the own aircraft in the first frame; and a
// speed of 0 kt plans a meeting that never comes.
bool TCASTraffic::settingsFlyable(int slot, const TargetConfig& config, float extendSec, float raRateFpm)
{
    const int number = slot + 1;
    if (!(config.allFinite() && std::isfinite(extendSec) && std::isfinite(raRateFpm))) {
        if (holdSlot(slot, kNonFinite)) {
            spdlog::warn("TCASTraffic: target {} has settings that are not finite numbers ({}) -- not flying it "
                         "until they are",
                         number, NonFiniteSettings(config, extendSec, raRateFpm));
        }
    } else if (!(double(config.distanceNm) * kMetresPerNm > kCollisionHorizontalM)) {
        if (holdSlot(slot, kInsideCollision)) {
            spdlog::warn("TCASTraffic: target {} would start inside the collision limits (distance_nm = {}) -- "
                         "not flying it until it is set further out",
                         number, config.distanceNm);
        }
    } else if (!(config.speedKt > 0.0f)) {
        if (holdSlot(slot, kNoSpeed)) {
            spdlog::warn("TCASTraffic: target {} has speed_kt = {}, which meets nothing -- not flying it until it "
                         "is above 0",
                         number, config.speedKt);
        }
    } else {
        return true;
    }
    if (targetStates[slot]) clearTarget(slot);
    return false;
}

// Marks the slot as held and returns whether the caller should log it. Each reason is one bit in
// slotHolds, and the bit's position picks its log time, so the value 4 uses entry 2. A reason is
// quiet while its bit is set, and also when it comes back within 60 s: logged at 100 s and then
// released, it is silent if it returns at 130 s and logged if it first returns at 170 s.
bool TCASTraffic::holdSlot(int slot, SlotHold reason)
{
    constexpr float kRelogAfterSec = 60.0f;
    const bool isNew = (slotHolds[slot] & reason) == 0;
    slotHolds[slot] |= reason;
    std::optional<float>& loggedAt = slotHoldLoggedAt[slot][static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(reason)))];
    // A simulator time earlier than the logged one means the clock went back, so the old time no
    // longer holds back the message.
    if (!isNew || (loggedAt && simTimeSec - *loggedAt < kRelogAfterSec && simTimeSec >= *loggedAt)) return false;
    loggedAt = simTimeSec;
    slotHoldsLogged[slot] |= reason;
    return true;
}

// Clears every reason at once, but says so only if a hold was logged, so the log shows no release
// without its warning. slotHoldLoggedAt is kept, which lets the 60 s limit work across releases.
void TCASTraffic::releaseSlot(int slot)
{
    if (slotHolds[slot] == 0) return;
    const bool logged = slotHoldsLogged[slot] != 0;
    slotHolds[slot] = 0;
    slotHoldsLogged[slot] = 0;
    if (!logged) return;
    spdlog::info("TCASTraffic: target {} settings can be flown again", slot + 1);
}

void TCASTraffic::flyTarget(int slot, float frameStep, float extendSec, float raRateFpm)
{
    const int number = slot + 1;
    TargetState& st = *targetStates[slot];
    IntruderStatus& status = intruderStatus;
    const double now = simTimeSec;
    const double dt = frameStep;
    const double elapsed = now - st.spawnTimeSec;

    // Up to now at the speed the previous frame set, so that the simulator is shown the
    // intruder where it is at this frame's time, as it shows the own aircraft, and the
    // steering below starts from there; a spawn has just placed it. Steered first and moved
    // after, it would be shown a frame ahead of its steering: up to 20 ft off the set pass
    // at 30 frames a second.
    if (now > st.spawnTimeSec) {
        const GeoPoint moved = DestinationPoint(st.latitudeDeg, st.longitudeDeg, st.trackDirection, st.speedMps * dt);
        st.latitudeDeg = moved.latitudeDeg;
        st.longitudeDeg = moved.longitudeDeg;
    }

    // Frame quantities, in the flat frame around the own aircraft.
    const LocalOffset offset = slotFrame.aroundOwn.offsetOf(st.latitudeDeg, st.longitudeDeg);
    const FlatVector relative{offset.east, offset.south};
    const double range0 = Length(relative);
    const double track = slotFrame.ownTrackDeg;
    const FlatVector ownVelocity = slotFrame.ownVelocity;
    const FlatVector direction = st.trackDirection;
    // The aim point: the own aircraft, or the point abeam of it where the closest approach is
    // to be, across the present relative motion. Offsets are a few thousand feet at most, so
    // the flat frame places them as exactly as a great-circle step would.
    FlatVector aim;
    const double lateralM = st.config.lateralOffsetFt * kMetresPerFoot;
    if (lateralM > 0.0) {
        aim = ClosestPointOffset(lateralM, WrapHeading360(st.config.lateralOffsetDirDeg + track),
                                 direction * st.speedMps - ownVelocity);
    }
    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(ownElevationFt);
    const double tcpaPrev = status.timeToCpaSec[slot];

    // TA-to-RA stretching sets the speed itself while its ramp runs.
    StretchInputs stretchIn;
    stretchIn.extendSec = extendSec;
    stretchIn.ownAglFt = ownAglFt;
    stretchIn.tcpaPrevSec = tcpaPrev;
    stretchIn.nowSec = now;
    stretchIn.frameStepSec = dt;
    stretchIn.intruder = relative;
    stretchIn.track = direction;
    stretchIn.ownVelocity = ownVelocity;
    stretchIn.setMissM = std::max(0.0, lateralM);
    stretchIn.setVerticalFt = st.config.altitudeOffsetFt;
    const StretchOutcome stretch = StretchTaToRa(st, row, stretchIn);
    LogStretch(requestLog, number, stretch, extendSec, row, st.speedMps);
    if (stretch.rampActive) status.unreachableCountdownSec[slot] = -1.0f;

    const double plannedRemaining = st.meetTimeSec - st.extensionDwellSec - elapsed;
    const Intercept intercept = SolveIntercept(relative, aim, ownVelocity, direction, plannedRemaining);

    // Speed correction, or the countdown to discarding an intruder that never had a meeting course.
    if (!stretch.rampActive && range0 > 0.0) {
        if (intercept.missM > kUnreachableMissM) {
            if (st.wasReachable) {
                st.unreachableSince.reset();
                status.unreachableCountdownSec[slot] = -1.0f;
            } else {
                if (!st.unreachableSince) {
                    st.unreachableSince = now;
                    requestLog.info(Topic::Unreachable, slot,
                                    "TCASTraffic: target {} can no longer reach the updated meeting point "
                                    "(would miss by {:.2f}nm) -- keeping for {:.0f}s before discarding",
                                    number, std::isinf(intercept.missM) ? -1.0 : intercept.missM / kMetresPerNm,
                                    kDiscardAfterSec);
                }
                const double waited = now - *st.unreachableSince;
                status.unreachableCountdownSec[slot] = static_cast<float>(std::max(0.0, kDiscardAfterSec - waited));
                if (waited >= kDiscardAfterSec) {
                    discardTarget(slot);
                    return;
                }
            }
        } else {
            if (st.unreachableSince) {
                requestLog.info(Topic::Reachable, slot,
                                "TCASTraffic: target {} reachable again, cancelling discard countdown", number);
                st.unreachableSince.reset();
            }
            st.wasReachable = true;
            status.unreachableCountdownSec[slot] = -1.0f;
            if (!st.rampFrozen) {
                st.speedMps += (intercept.speedMps - st.speedMps) * slotFrame.speedLag;
                // The meeting moves with the own aircraft's manoeuvres; the encounter ends 20 s
                // after the meeting it actually flies to, not the one first planned.
                st.meetTimeSec = elapsed + intercept.timeSec + st.extensionDwellSec;
            }
        }
    }

    // Vertical: escape, RA reaction, level, or with the own aircraft towards its configured offset.
    const bool taOnly = settings.taOnly && settings.taOnly->getAt(slot) != 0;
    if (StartTaOnlyFlyAway(st, row, {taOnly, tcpaPrev, ownAltitudeM, raRateFpm})) {
        status.taOnlyFleeing[slot] = st.fleeSense > 0 ? 1 : 2;
        requestLog.info(Topic::TaOnly, slot,
                        "TCASTraffic: target {} TA-only: TA due ({:.0f}s), flying away at {:.0f}fpm", number,
                        row.taTimeSec, std::fabs(FlyAwayVerticalSpeedMps(st, raRateFpm)) * kFpmPerMps);
    }
    const bool reacts = settings.raReactionEnabled && settings.raReactionEnabled->getAt(slot) == 1;
    double verticalSpeed = 0.0;
    if (st.taOnlyFleeing) {
        verticalSpeed = FlyAwayVerticalSpeedMps(st, raRateFpm);
        st.verticalSpeedMps = verticalSpeed;
    } else if (reacts && st.raActive) {
        verticalSpeed = raRateFpm * st.raSense * kMpsPerFpm;
    } else if (st.raActive || st.raResolved) {
        st.verticalSpeedMps = 0.0;
    } else {
        const double reachInSec = intercept.exists ? intercept.timeSec - (row.raTimeSec + kLevelBeforeRaSec)
                                                   : kOffsetReachWithoutMeetingSec;
        verticalSpeed = VerticalSpeedToOffset(st.config.altitudeOffsetFt * kMetresPerFoot, ownVerticalSpeedMps,
                                              ownAltitudeM, st.altitudeM, reachInSec);
        st.verticalSpeedMps = verticalSpeed;
    }
    st.altitudeM += verticalSpeed * dt;

    // Geometry as the simulator places the intruder.
    double x = 0.0, y = 0.0, z = 0.0;
    XPLMWorldToLocal(st.latitudeDeg, st.longitudeDeg, st.altitudeM, &x, &y, &z);
    // Nothing that is not finite, or is nowhere, reaches the status, the kit or TCAS: the step
    // is dropped and the slot tried again later, as after a collision.
    if (!PositionInRange(st.latitudeDeg, st.longitudeDeg, st.altitudeM) || !SpeedInRange(st.speedMps) ||
        !std::isfinite(st.meetTimeSec) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        if (holdSlot(slot, kNoStep)) {
            requestLog.warn(Topic::OutOfRange, slot,
                            "TCASTraffic: target {} flew out of the range the engine can fly (position, altitude or "
                            "speed not finite or out of range) -- removed, trying again in {:.0f}s",
                            number, kRespawnDelaySec);
        }
        clearTarget(slot);
        respawnAfter[slot] = now + kRespawnDelaySec;
        return;
    }
    const FlatVector seen{x - ownLocalX, z - ownLocalZ};
    const double range = Length(seen);
    const double verticalSepFt = (st.altitudeM - ownAltitudeM) / kMetresPerFoot;
    const double tcpa = TimeToClosestApproach(seen, direction * st.speedMps - ownVelocity);

    status.rangeNm[slot] = static_cast<float>(range / kMetresPerNm);
    status.verticalSepFt[slot] = static_cast<float>(verticalSepFt);
    status.timeToCpaSec[slot] = std::isinf(tcpa) ? -1.0f : static_cast<float>(tcpa);
    status.latitudeDeg[slot] = static_cast<float>(st.latitudeDeg);
    status.longitudeDeg[slot] = static_cast<float>(st.longitudeDeg);
    status.altitudeFt[slot] = static_cast<float>(st.altitudeM / kMetresPerFoot);
    status.verticalSpeedFpm[slot] = static_cast<float>(verticalSpeed * kFpmPerMps);
    status.headingDeg[slot] = static_cast<float>(st.trackDeg);
    status.groundSpeedKt[slot] = static_cast<float>(st.speedMps / kMpsPerKnot);

    if (collides(slot, range, verticalSepFt)) {
        triggerCollisionFailures();
        clearTarget(slot);
        respawnAfter[slot] = now + kRespawnDelaySec;
        return;
    }

    switch (UpdateRaState(st, row, {tcpa, std::fabs(verticalSepFt), ownAglFt, ownAltitudeM, taOnly})) {
    case RaChange::Started:
        status.raActive[slot] = 1;
        status.raSense[slot] = st.raSense > 0 ? 1 : 2;
        break;
    case RaChange::Cleared:
        requestLog.info(Topic::RaCleared, slot, "TCASTraffic: target {} RA cleared (clear of conflict)", number);
        status.raActive[slot] = 0;
        status.raSense[slot] = 0;
        break;
    case RaChange::None:
        break;
    }

    releaseSlot(slot);
    if (TCASIntruderAircraft* aircraft = targetAircraft[slot].get()) {
        aircraft->setKinematics(st.latitudeDeg, st.longitudeDeg, st.altitudeM / kMetresPerFoot,
                                static_cast<float>(st.trackDeg), 0.0f, 0.0f, y, static_cast<float>(st.speedMps));
        aircraft->setLocalPosition(x, y, z);
        aircraft->applyNow();
    }
    status.rollDeg[slot] = 0.0f;

    const double remaining = st.meetTimeSec - elapsed;
    if (remaining < -kEndPastMeetingSec) endEncounter(slot, -remaining);
}

void TCASTraffic::discardTarget(int slot)
{
    const int autoRegenerate = settings.autoRegenerate ? settings.autoRegenerate->get() : 0;
    requestLog.info(Topic::Discarded, slot,
                    "TCASTraffic: target {} discarded after {:.0f}s unreachable; auto_regenerate={}", slot + 1,
                    kDiscardAfterSec, autoRegenerate);
    clearTarget(slot);
    respawnAfter[slot] = simTimeSec + kRespawnDelaySec;
    if (autoRegenerate != 1) setArrayElement(settings.enabled, slot, 0);
}

void TCASTraffic::endEncounter(int slot, double pastMeetingSec)
{
    if (settings.autoRegenerate && settings.autoRegenerate->get() == 1) {
        requestLog.info(Topic::PastMeeting, slot,
                        "TCASTraffic: target {} {:.0f}s past CPA, clearing for auto-regenerate", slot + 1,
                        pastMeetingSec);
        clearTarget(slot);
        respawnAfter[slot] = simTimeSec + kRespawnDelaySec;
        return;
    }
    requestLog.info(Topic::PastMeeting, slot,
                    "TCASTraffic: target {} {:.0f}s past CPA, auto_regenerate off -- deactivating", slot + 1,
                    pastMeetingSec);
    clearTarget(slot);
    setArrayElement(settings.enabled, slot, 0);
}
