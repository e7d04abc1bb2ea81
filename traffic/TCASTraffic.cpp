#include "TCASTraffic.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "XPLMGraphics.h"
#include "XPMPMultiplayer.h"
#include "Units.h"

namespace {

// Entry i names the dataref bound to failureDataRefs[i], so the order here defines the meaning of
// each index.
constexpr const char* kFailureDataRefNames[TCASTraffic::kFailureCount] = {
    "sim/operation/failures/rel_wing1L",   "sim/operation/failures/rel_wing1R",
    "sim/operation/failures/rel_wing2L",   "sim/operation/failures/rel_wing2R",
    "sim/operation/failures/rel_wing3L",   "sim/operation/failures/rel_wing3R",
    "sim/operation/failures/rel_wing4L",   "sim/operation/failures/rel_wing4R",
    "sim/operation/failures/rel_engsep0",  "sim/operation/failures/rel_engsep1",
    "sim/operation/failures/rel_engsep2",  "sim/operation/failures/rel_engsep3",
    "sim/operation/failures/rel_engsep4",  "sim/operation/failures/rel_engsep5",
    "sim/operation/failures/rel_engsep6",  "sim/operation/failures/rel_engsep7",
    "sim/operation/failures/rel_hstbL",    "sim/operation/failures/rel_hstbR",
    "sim/operation/failures/rel_vstb1",    "sim/operation/failures/rel_vstb2",
};

// A frame step above this is a jump of the simulator clock, not a frame.
constexpr float kMaxFrameStepSec = 1.0f;
// At or below this speed the direction of movement is a poor guide to where the aircraft points,
// so ownTrackDeg uses the heading.
constexpr float kTrackMinGroundSpeedMps = 5.0f;

template <typename T>
void BindSimDataRef(std::optional<ReadOnlyDataRef<T>>& binding, const char* name)
{
    binding.reset();
    binding.emplace(name);
}

}  // namespace

TCASTraffic::TCASTraffic() = default;

TCASTraffic::~TCASTraffic() = default;

// The order matters: applyStoredSettings skips datarefs that are not published, so loadConfig runs
// last, after createDataRefs. It also comes after the resets, so they cannot undo what it sets.
void TCASTraffic::init()
{
    createDataRefs();
    bindSimDataRefs();
    registerCommands();

    for (auto& state : targetStates) state.reset();

    ownLocalX = ownLocalY = ownLocalZ = 0.0;
    ownTrueHeadingDeg = ownGroundSpeedMps = 0.0f;
    ownLatitudeDeg = ownLongitudeDeg = 0.0;
    ownAglFt = ownElevationFt = 0.0f;
    simTimeSec = 0.0f;
    // With both flags cleared, the first update only records time and altitude; its frame step is
    // zero and no vertical speed is computed.
    hasPrevSimTime = false;
    hasPrevAltitude = false;

    for (int slot = 0; slot < kSlotCount; ++slot) writeIdleTargetStatus(slot);
    intruderStatus.xpTcasAlert = 0;
    writeIdleFighterStatus();

    tcasHolding = false;
    loadConfig();
}

void TCASTraffic::bindSimDataRefs()
{
    BindSimDataRef(localXRef, "sim/flightmodel/position/local_x");
    BindSimDataRef(localYRef, "sim/flightmodel/position/local_y");
    BindSimDataRef(localZRef, "sim/flightmodel/position/local_z");
    BindSimDataRef(trueHeadingRef, "sim/flightmodel/position/true_psi");
    BindSimDataRef(hpathRef, "sim/flightmodel/position/hpath");
    BindSimDataRef(groundSpeedRef, "sim/flightmodel/position/groundspeed");
    BindSimDataRef(latitudeRef, "sim/flightmodel/position/latitude");
    BindSimDataRef(longitudeRef, "sim/flightmodel/position/longitude");
    BindSimDataRef(aglRef, "sim/flightmodel/position/y_agl");
    BindSimDataRef(elevationRef, "sim/flightmodel/position/elevation");
    BindSimDataRef(simTimeRef, "sim/time/total_running_time_sec");
    BindSimDataRef(tcasAlertRef, "sim/cockpit2/tcas/indicators/tcas_alert");

    for (int i = 0; i < kFailureCount; ++i) {
        failureDataRefs[i].reset();
        failureDataRefs[i].emplace(kFailureDataRefNames[i]);
    }
}

void TCASTraffic::update()
{
    if (!simTimeRef) return;

    readOwnAircraft();
    requestLog.beginFrame(simTimeSec);
    const float frameStep = advanceFrameClock();
    updateOwnAltitude(frameStep);

    if (cslRescanRequestedRef && cslRescanRequestedRef->get() != 0) {
        cslRescanRequestedRef->set(0);
        rescanCsl();
    }

    modelsInstalled = XPMPGetNumberOfInstalledModels() >= 1;
    const int activeSlots = activeSlotCount();

    if (trafficWanted(activeSlots)) {
        acquireTcasControl();
    } else {
        releaseTcasControl();
        tcasWaiting = false;
        tcasRetryNow = false;
        tcasBlockedBy.clear();
        lastLoggedBlocker.clear();
    }

    if (tcasHolding && frameStep > 0.0f) {
        prepareSlotFrame(frameStep);
        for (int slot = 0; slot < kSlotCount; ++slot) updateTarget(slot, activeSlots, frameStep);
        // The fighter is spawned, flown and removed there, so it runs whether or not one exists.
        updateFighter(frameStep);
    }

    if (autosavePending && simTimeSec >= autosaveDeadline) {
        saveConfig();
        autosavePending = false;
    }
}

void TCASTraffic::readOwnAircraft()
{
    simTimeSec = simTimeRef->get();
    ownLocalX = localXRef->get();
    ownLocalY = localYRef->get();
    ownLocalZ = localZRef->get();
    ownTrueHeadingDeg = trueHeadingRef->get();
    ownHpathDeg = hpathRef->get();
    ownGroundSpeedMps = groundSpeedRef->get();
    ownLatitudeDeg = latitudeRef->get();
    ownLongitudeDeg = longitudeRef->get();
    ownAglFt = static_cast<float>(aglRef->get() / kMetresPerFoot);
    ownElevationFt = static_cast<float>(elevationRef->get() / kMetresPerFoot);
    intruderStatus.xpTcasAlert = tcasAlertRef->get();
}

// Going from 10.00 to 10.02 s gives 0.02; a jump to 15 s or back to 9 s gives 0. The new time is
// stored in either case, so the following frame measures from it.
float TCASTraffic::advanceFrameClock()
{
    float frameStep = 0.0f;
    if (hasPrevSimTime) {
        const float d = simTimeSec - prevSimTimeSec;
        frameStep = (d < 0.0f || d > kMaxFrameStepSec) ? 0.0f : d;
    }
    prevSimTimeSec = simTimeSec;
    hasPrevSimTime = true;
    return frameStep;
}

void TCASTraffic::updateOwnAltitude(float frameStep)
{
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    XPLMLocalToWorld(ownLocalX, ownLocalY, ownLocalZ, &latitude, &longitude, &altitude);
    ownAltitudeM = altitude;
    // With a zero step the last vertical speed is kept, which also avoids a division by zero. A
    // climb from 1000.0 to 1000.1 m in 0.02 s gives 5 m/s.
    if (hasPrevAltitude && frameStep > 0.0f) {
        ownVerticalSpeedMps = (ownAltitudeM - prevAltitudeM) / frameStep;
    }
    prevAltitudeM = ownAltitudeM;
    hasPrevAltitude = true;
}

// The clamp keeps the result usable as a loop bound over the slot arrays, whatever was written to
// the dataref.
int TCASTraffic::activeSlotCount() const
{
    if (!settings.numTargets) return 0;
    return std::clamp(settings.numTargets->get(), 0, kSlotCount);
}

bool TCASTraffic::trafficWanted(int activeSlots) const
{
    if (modelsInstalled && settings.enabled) {
        for (int slot = 0; slot < activeSlots; ++slot) {
            if (settings.enabled->getAt(slot) != 0) return true;
        }
    }
    // Existing targets keep traffic wanted even after they are disabled or the models are gone,
    // because update calls updateTarget only while TCAS control is held. The fighter is treated
    // likewise below.
    if (std::any_of(targetStates.begin(), targetStates.end(),
                    [](const auto& state) { return state.has_value(); })) {
        return true;
    }
    if (modelsInstalled && settings.fighterEnabled && settings.fighterEnabled->get() != 0) return true;
    return fighterState.has_value();
}

void TCASTraffic::shutdown()
{
    removeAllTraffic();
    XPMPMultiplayerCleanup();
    unregisterCommands();
    requestLog.flush();
}

void TCASTraffic::removeAllTraffic()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (targetStates[slot]) clearTarget(slot);
    }
    if (fighterState) clearFighter();
}

void TCASTraffic::clearTarget(int slot)
{
    targetStates[slot].reset();
    targetAircraft[slot].reset();
    writeIdleTargetStatus(slot);
}

void TCASTraffic::clearFighter()
{
    fighterState.reset();
    fighterAircraft.reset();
    writeIdleFighterStatus();
}

// Range and the two times use -1 for "no value", as 0 would be a genuine reading.
void TCASTraffic::writeIdleTargetStatus(int slot)
{
    IntruderStatus& s = intruderStatus;
    s.rangeNm[slot] = -1.0f;
    s.timeToCpaSec[slot] = -1.0f;
    s.unreachableCountdownSec[slot] = -1.0f;
    s.verticalSepFt[slot] = 0.0f;
    s.raActive[slot] = 0;
    s.raSense[slot] = 0;
    s.taOnlyFleeing[slot] = 0;
    s.latitudeDeg[slot] = 0.0f;
    s.longitudeDeg[slot] = 0.0f;
    s.altitudeFt[slot] = 0.0f;
    s.verticalSpeedFpm[slot] = 0.0f;
    s.headingDeg[slot] = 0.0f;
    s.groundSpeedKt[slot] = 0.0f;
    s.rollDeg[slot] = 0.0f;
}

void TCASTraffic::writeIdleFighterStatus()
{
    fighterStatus = FighterStatus{};
}

double TCASTraffic::ownTrackDeg() const
{
    return ownGroundSpeedMps > kTrackMinGroundSpeedMps ? ownHpathDeg : ownTrueHeadingDeg;
}

// An id counts as taken while the fighter or any existing target carries it, so clearing an
// aircraft's state frees its id.
int TCASTraffic::takeModeSId()
{
    return modeSIds.take([this](int id) {
        if (fighterState && fighterState->modeSId == id) return true;
        for (const std::optional<TargetState>& state : targetStates) {
            if (state && state->modeSId == id) return true;
        }
        return false;
    });
}
