// Planning one intruder: the settings of its slot, where it must start to meet the own
// aircraft as configured, and its model aircraft.
#include <algorithm>

#include <spdlog/spdlog.h>

#include "XPLMGraphics.h"
#include "XPMPMultiplayer.h"
#include "AircraftCreation.h"
#include "Collision.h"
#include "EncounterGeometry.h"
#include "EncounterLimits.h"
#include "TCASTraffic.h"
#include "Units.h"
#include "log/LogText.h"

namespace {

using Topic = RequestLog::Topic;

// A setting that is not published reads as 0.
float ElementOf(const std::optional<PublishedDataRef<std::vector<float>>>& ref, int slot)
{
    return ref ? ref->getAt(slot) : 0.0f;
}

std::string TextOf(const std::optional<PublishedDataRef<std::string>>& ref)
{
    return ref ? ref->get() : std::string();
}

// A dataref that is not published reads as empty.
bool Holds(const std::optional<PublishedDataRef<std::string>>& ref, const std::string& text)
{
    return ref ? ref->holds(text) : text.empty();
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < TCASTraffic::kSlotCount;
}

}  // namespace

// Leaves the type and airline empty, so the numbers can be compared without copying any text.
TargetConfig TCASTraffic::targetNumbers(int slot) const
{
    const SettingsRefs& s = settings;
    TargetConfig config;
    config.distanceNm = ElementOf(s.distanceNm, slot);
    config.bearingDeg = ElementOf(s.bearingDeg, slot);
    config.altitudeOffsetFt = ElementOf(s.altitudeOffsetFt, slot);
    config.speedKt = ElementOf(s.speedKt, slot);
    config.lateralOffsetDirDeg = ElementOf(s.lateralOffsetDirDeg, slot);
    config.lateralOffsetFt = ElementOf(s.lateralOffsetFt, slot);
    return config;
}

// A slot out of range gets empty texts, because the text settings are indexed directly.
TargetConfig TCASTraffic::targetConfig(int slot) const
{
    TargetConfig config = targetNumbers(slot);
    if (IsSlot(slot)) {
        config.icaoType = TextOf(settings.intruderIcaoType[slot]);
        config.airline = TextOf(settings.intruderAirline[slot]);
    }
    return config;
}

// Compares the cheap numbers first and the texts in place. For a slot out of range it expects
// empty texts, matching what targetConfig() yields there.
bool TCASTraffic::settingsAsFlown(int slot, const TargetConfig& numbers, const TargetConfig& flown) const
{
    if (!numbers.sameNumbers(flown)) return false;
    if (!IsSlot(slot)) return flown.icaoType.empty() && flown.airline.empty();
    return Holds(settings.intruderIcaoType[slot], flown.icaoType) && Holds(settings.intruderAirline[slot], flown.airline);
}

// Plans from the present own state, then either refuses the slot or replaces its state and
// aircraft. The slot must be a valid index. True means that the intruder flies, even when the kit
// supplied no aircraft for it; after false the slot is empty.
bool TCASTraffic::spawnTarget(int slot, const std::string& reason, const TargetConfig& config)
{
    const int number = slot + 1;
    OwnMotion own;
    own.position = {ownLatitudeDeg, ownLongitudeDeg};
    own.trueHeadingDeg = ownTrueHeadingDeg;
    own.trackDeg = ownTrackDeg();
    own.groundSpeedMps = ownGroundSpeedMps;
    own.elevationM = ownElevationFt * kMetresPerFoot;
    own.localX = ownLocalX;
    own.localZ = ownLocalZ;
    const StartPoint plan = SolveStartPoint(config, own, &XPLMWorldToLocal);

    const TcasSensitivityRow& row = TcasSensitivityTable::rowFor(ownElevationFt);
    // Without the published setting there is no stretch, and the meeting stays where the solve put
    // it.
    const double dwell = settings.taToRaExtendSec ? ExtensionDwellSec(settings.taToRaExtendSec->getAt(slot), row) : 0.0;

    // The solve's results, not only its inputs: finite settings can still plan nowhere.
    const bool planInRange = PositionInRange(plan.position.latitudeDeg, plan.position.longitudeDeg, ownAltitudeM) &&
                             SpeedInRange(plan.speedMps) && MeetingInRange(plan.meetTimeSec + dwell);
    // The negated comparison also refuses a range that is NaN. The limit is exclusive: a start at
    // exactly 100 m already counts as a collision horizontally.
    if (!planInRange || !(plan.startRangeM > kCollisionHorizontalM)) {
        // An intruder still flying in this slot goes first, so it does not fly on under settings
        // that were refused.
        if (targetStates[slot]) clearTarget(slot);
        if (!planInRange && holdSlot(slot, kNoPlan)) {
            spdlog::warn("TCASTraffic: target {} has no encounter that can be flown (distance_nm = {}, speed_kt = {}, "
                         "lateral_offset_ft = {} plan a start point, speed or meeting time out of range) -- not "
                         "flying it until they do not",
                         number, config.distanceNm, config.speedKt, config.lateralOffsetFt);
        } else if (planInRange && holdSlot(slot, kInsideCollision)) {
            spdlog::warn("TCASTraffic: target {} would start inside the collision limits (distance_nm = {}, "
                         "{:.0f} m away) -- not flying it until it is set further out",
                         number, config.distanceNm, plan.startRangeM);
        }
        return false;
    }

    // The own speed is logged with the same 5 m/s floor the solve uses, so it fits the logged
    // meeting time: standing still shows as 10 kt.
    requestLog.info(Topic::Spawn, slot,
                    "TCASTraffic: target {} spawn ({}) dist={:.1f}nm brg={:.0f}deg spd={:.0f}kt t_meet={:.0f}s "
                    "extra_dwell={:.0f}s own_gs={:.0f}kt",
                    number, reason, config.distanceNm, config.bearingDeg, config.speedKt, plan.meetTimeSec, dwell,
                    std::max(5.0, double(ownGroundSpeedMps)) / kMpsPerKnot);
    requestLog.info(Topic::Spawn, slot, "TCASTraffic: target {} ICAOvalid={} type='{}' airline='{}'", number,
                    XPMPIsICAOValid(config.icaoType.c_str()), ClipForLog(config.icaoType), ClipForLog(config.airline));

    // emplace() discards the whole previous state, so fields not assigned below start from their
    // defaults. The reference is valid only as long as the slot keeps this state.
    TargetState& state = targetStates[slot].emplace();
    state.latitudeDeg = plan.position.latitudeDeg;
    state.longitudeDeg = plan.position.longitudeDeg;
    state.trackDeg = plan.trackDeg;
    // The same track as a unit vector, the form the flat geometry needs; the angle and the vector
    // must change together.
    state.trackDirection = DirectionOf(plan.trackDeg);
    state.speedMps = plan.speedMps;
    // The start point was solved without the dwell, so the intruder gets more time for the same
    // way: a meeting in 90 s with 16 s of dwell is planned for 106 s.
    state.meetTimeSec = plan.meetTimeSec + dwell;
    state.extensionDwellSec = dwell;
    state.spawnTimeSec = simTimeSec;
    // Starts level with the own aircraft; the configured altitude offset plays no part in the
    // start.
    state.altitudeM = ownAltitudeM;
    // Taken once per spawn and handed to the kit aircraft below, so the state and the aircraft
    // carry the same id.
    state.modeSId = takeModeSId();
    state.config = config;
    intruderStatus.unreachableCountdownSec[slot] = -1.0f;
    // A respawn must not inherit the previous intruder's RA or fly-away: these are written
    // only when they change.
    intruderStatus.raActive[slot] = 0;
    intruderStatus.raSense[slot] = 0;
    intruderStatus.taOnlyFleeing[slot] = 0;

    // The kit must forget the old plane before the new one registers.
    targetAircraft[slot].reset();
    // May come back null when the kit refuses; the state above stays and is flown without an
    // aircraft.
    targetAircraft[slot] = CreateIntruderAircraft(number, config.icaoType, config.airline, state.modeSId);
    return true;
}
