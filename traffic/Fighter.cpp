// The engine's side of the intercept fighter: when it is spawned, departs or is removed, the
// requests it consumes, its safety floor and its published status. FighterFlight flies it.
#include <cmath>

#include <spdlog/spdlog.h>

#include "XPLMGraphics.h"
#include "AircraftCreation.h"
#include "FighterFlight.h"
#include "Geodesy.h"
#include "TCASTraffic.h"
#include "Units.h"

namespace {

using Topic = RequestLog::Topic;

constexpr float kSafetyFloorKt = 150.0f;
constexpr float kSafetyFloorAglFt = 200.0f;
// A re-triggered wing rock starts at once: the rock begins this long after the hold began.
constexpr double kWingRockDelaySec = 5.0;

// Reads a request flag and consumes it.
bool TakeRequest(std::optional<PublishedDataRef<int>>& ref)
{
    // A missing dataref counts as no request. Writing 0 back makes the request act once: a 1 gives
    // true in this frame and false in the next, unless it is set again.
    if (!ref || ref->get() == 0) return false;
    ref->set(0);
    return true;
}

// A number that is not finite gives no hold position: that setting counts as its default.
// (A NaN would also never compare equal and respawn the fighter in every frame.)
void TakeFinite(const std::optional<PublishedDataRef<float>>& ref, float& value)
{
    if (!ref) return;
    const float setting = ref->get();
    if (std::isfinite(setting)) value = setting;
}

}  // namespace

// updateFighter rebuilds this in each frame that gets that far and compares it with the config the
// fighter was spawned with. A missing dataref leaves the default of FighterConfig in place.
FighterConfig TCASTraffic::fighterConfig() const
{
    const SettingsRefs& s = settings;
    FighterConfig config;
    TakeFinite(s.fighterPositionDirDeg, config.positionDirDeg);
    TakeFinite(s.fighterPositionDistanceFt, config.positionDistanceFt);
    TakeFinite(s.fighterAltitudeOffsetFt, config.altitudeOffsetFt);
    if (s.fighterIcaoType) config.icaoType = s.fighterIcaoType->get();
    if (s.fighterAirline) config.airline = s.fighterAirline->get();
    return config;
}

void TCASTraffic::spawnFighter(const std::string& reason, const FighterConfig& config)
{
    const FighterOwnAircraft own{ownLatitudeDeg, ownLongitudeDeg, ownAltitudeM, ownTrackDeg(), ownGroundSpeedMps};
    const double spawnDistanceM = FighterSpawnDistanceM(ownGroundSpeedMps);
    const int modeSId = takeModeSId();
    fighterState = MakeSpawnedFighter(own, config, modeSId, simTimeSec, spawnDistanceM);
    fighterStatus.active = 1;

    fighterAircraft.reset();
    fighterAircraft = CreateFighterAircraft(config.icaoType, config.airline, modeSId);

    requestLog.info(Topic::FighterSpawn, -1,
                    "TCASTraffic: fighter spawn ({}) spawnDistNm={:.1f} posDirDeg={:.0f} posDistFt={:.0f} "
                    "altOffFt={:.0f} type='{}' airline='{}'",
                    reason, spawnDistanceM / kMetresPerNm, config.positionDirDeg, config.positionDistanceFt,
                    config.altitudeOffsetFt, config.icaoType, config.airline);
}

// Switches the fighter off when the own aircraft is too slow or too low to fly formation with.
bool TCASTraffic::enforceFighterSafetyFloor()
{
    if (fighterIgnoreGroundGateRef && fighterIgnoreGroundGateRef->get() != 0) return false;
    const float ownKt = static_cast<float>(ownGroundSpeedMps / kMpsPerKnot);
    if (!(ownKt < kSafetyFloorKt || ownAglFt < kSafetyFloorAglFt)) return false;
    requestLog.info(Topic::FighterFloor, -1,
                    "TCASTraffic: fighter disabled -- below {:.0f}kt/{:.0f}ft AGL safety threshold "
                    "(actual {:.0f}kt/{:.0f}ft)",
                    kSafetyFloorKt, kSafetyFloorAglFt, ownKt, ownAglFt);
    if (settings.fighterEnabled) settings.fighterEnabled->set(0);
    return true;
}

void TCASTraffic::updateFighter(float frameStep)
{
    if (!modelsInstalled) {
        if (fighterState) clearFighter();
        return;
    }

    bool enabled = settings.fighterEnabled && settings.fighterEnabled->get() != 0;
    if (enabled && enforceFighterSafetyFloor()) enabled = false;
    // Requests are consumed every frame, also when they cannot act.
    const bool reposition = TakeRequest(settings.fighterRepositionRequested);
    const bool rock = TakeRequest(settings.fighterRockWingsRequested);

    // The settings are read only when there is a fighter to compare them with or to spawn.
    if (!fighterState) {
        if (enabled) spawnFighter("activated", fighterConfig());
        return;
    }
    const FighterConfig config = fighterConfig();

    FighterState& fighter = *fighterState;
    if (reposition) {
        spawnFighter("reposition requested", config);
        return;
    }
    if (rock && fighter.phase == kFighterHold) {
        fighter.phaseStartSec = simTimeSec - kWingRockDelaySec;
        requestLog.info(Topic::FighterWingRock, -1, "TCASTraffic: fighter wing-rock re-triggered");
    }
    const bool approachingOrHolding = fighter.phase == kFighterApproach || fighter.phase == kFighterHold;
    if (approachingOrHolding && !(config == fighter.config)) {
        spawnFighter("config changed", config);
        return;
    }
    if (enabled && !approachingOrHolding) {
        spawnFighter("re-activated during departure", config);
        return;
    }
    if (!enabled && approachingOrHolding) {
        // The advance starts from where the fighter is now; a holding fighter is already there.
        if (fighter.phase == kFighterApproach) {
            const LocalOffset offset =
                LatLonToLocalOffset(fighter.latitudeDeg, fighter.longitudeDeg, ownLatitudeDeg, ownLongitudeDeg);
            fighter.holdOffsetX = offset.east;
            fighter.holdOffsetZ = offset.south;
        }
        fighter.phase = kFighterAdvance;
        fighter.phaseStartSec = simTimeSec;
        requestLog.info(Topic::FighterDeparture, -1, "TCASTraffic: fighter deactivate requested -- departing");
    }

    const FighterOwnAircraft own{ownLatitudeDeg, ownLongitudeDeg, ownAltitudeM, ownTrackDeg(), ownGroundSpeedMps};
    const FighterStepResult step = StepFighter(fighter, own, simTimeSec, frameStep);
    if (step.arrived) requestLog.info(Topic::FighterArrival, -1, "TCASTraffic: fighter arrived at hold position");
    if (step.breakingAway) requestLog.info(Topic::FighterBreakAway, -1, "TCASTraffic: fighter breaking away");
    if (step.finished) {
        clearFighter();
        return;
    }
    publishFighterStatus(step.approach, step.verticalSpeedMps);
}

void TCASTraffic::publishFighterStatus(const std::optional<FighterApproach>& approach, double verticalSpeedMps)
{
    const FighterState& fighter = *fighterState;
    double x = 0.0, y = 0.0, z = 0.0;
    XPLMWorldToLocal(fighter.latitudeDeg, fighter.longitudeDeg, fighter.altitudeM, &x, &y, &z);

    FighterStatus& status = fighterStatus;
    status.rangeNm = static_cast<float>(std::hypot(x - ownLocalX, z - ownLocalZ) / kMetresPerNm);
    status.verticalSepFt = static_cast<float>((fighter.altitudeM - ownAltitudeM) / kMetresPerFoot);
    status.timeToCpaSec.set(approach);
    status.phase = fighter.phase;
    status.headingDeg = static_cast<float>(fighter.headingDeg);
    status.speedKt = static_cast<float>(fighter.speedMps / kMpsPerKnot);
    status.latitudeDeg = static_cast<float>(fighter.latitudeDeg);
    status.longitudeDeg = static_cast<float>(fighter.longitudeDeg);
    status.altitudeFt = static_cast<float>(fighter.altitudeM / kMetresPerFoot);
    status.rollDeg = static_cast<float>(fighter.rollDeg);
    status.verticalSpeedFpm = static_cast<float>(verticalSpeedMps * kFpmPerMps);

    if (fighterAircraft) {
        fighterAircraft->setKinematics(fighter.latitudeDeg, fighter.longitudeDeg, fighter.altitudeM / kMetresPerFoot,
                                       static_cast<float>(fighter.headingDeg), 0.0f,
                                       static_cast<float>(fighter.rollDeg), y, static_cast<float>(fighter.speedMps));
        fighterAircraft->setLocalPosition(x, y, z);
        fighterAircraft->applyNow();
    }
}
