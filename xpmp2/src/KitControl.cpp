// AI control and reporting: the kit's flight loop and the TCAS target slots.
#include <cmath>

#include "Kit.h"
#include "XPLMInstance.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"

namespace XPMP2 {

namespace {

// What goes into flight_id: the flight number, else the registration, else the label.
// A view, so reporting every frame copies nothing.
std::string_view FlightId(const Aircraft& aircraft)
{
    if (aircraft.acInfoTexts.flightNum[0])
        return aircraft.acInfoTexts.flightNum;
    if (aircraft.acInfoTexts.tailNum[0])
        return aircraft.acInfoTexts.tailNum;
    return aircraft.label;
}

std::string PluginName(XPLMPluginID id)
{
    char name[256] = {};
    XPLMGetPluginInfo(id, name, nullptr, nullptr, nullptr);
    return name;
}

}  // namespace

std::string Kit::enable(XPMPPlaneCallback_f callback, void* refcon)
{
    if (!started)
        return "XPMP2 is not initialised";
    if (inControl)
        return "";
    availableCallback = callback;
    availableRefcon = refcon;
    if (!XPLMAcquirePlanes(nullptr, &Kit::PlanesAvailable, nullptr)) {
        int total = 0, active = 0;
        XPLMPluginID holder = XPLM_NO_PLUGIN_ID;
        XPLMCountAircraft(&total, &active, &holder);
        if (holder == XPLM_NO_PLUGIN_ID || holder == myId)
            return "Could not acquire AI aircraft";
        return "Could not acquire AI aircraft: held by " + PluginName(holder);
    }
    // X-Plane's order: the aircraft, override_TCAS, the number of active aircraft, the targets.
    inControl = true;
    targets.setOverride(true);
    targets.rewriteAll();
    activeCount = 0;
    syncActiveCount();
    ensureFlightLoop();
    log("has control of the AI aircraft, reporting TCAS targets");
    return "";
}

void Kit::disable()
{
    if (!inControl)
        return;
    clearSlots();
    targets.setOverride(false);
    XPLMReleasePlanes();
    inControl = false;
    log("released the AI aircraft");
}

// The simulator takes the aircraft away on its own, e.g. when the plug-in is disabled.
bool Kit::stillInControl()
{
    if (!inControl)
        return false;
    int total = 0, active = 0;
    XPLMPluginID holder = XPLM_NO_PLUGIN_ID;
    XPLMCountAircraft(&total, &active, &holder);
    if (holder != myId) {
        inControl = false;
        log("lost control of the AI aircraft");
    }
    return inControl;
}

void Kit::PlanesAvailable(void* /*refcon*/)
{
    Kit& kit = Instance();
    if (kit.started && !kit.inControl && kit.availableCallback)
        kit.availableCallback(kit.availableRefcon);
}

float Kit::FlightLoop(float sinceLastCall, float /*sinceLastLoop*/, int counter, void* refcon)
{
    static_cast<Kit*>(refcon)->frame(sinceLastCall, counter);
    return -1.0f;
}

void Kit::frame(float elapsed, int counter)
{
    // By index: an aircraft's FrameUpdate may create or delete aircraft.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].aircraft->FrameUpdate(elapsed, counter);
    giveSlots();
    const bool reporting = stillInControl();
    const double now = XPLMGetElapsedTime();
    for (auto& entry : entries) {
        sample(entry, now);
        if (reporting)
            report(entry);
        place(entry);
    }
    if (reporting)
        targets.flush();
    loopRanCycle = XPLMGetCycleNumber();
}

// Left to the kit's pass of this frame when that is still to come (it reports every aircraft
// after its FrameUpdate), else written now.
void Kit::updateNow(Aircraft& aircraft)
{
    Entry* entry = entryOf(aircraft);
    if (!entry || !inControl || loopRunsLaterThisCycle())
        return;
    sample(*entry, XPLMGetElapsedTime());
    report(*entry);
    if (entry->slot > 0)
        targets.writeSlot(entry->slot);
}

// The drawn model: its instance made once the object has loaded, then posed every frame.
// The pose and values live on the stack; nothing is allocated in a steady frame.
void Kit::place(Entry& entry)
{
    if (!entry.instance) {
        if (!entry.object || entry.object->state != ModelObjects::State::Loaded)
            return;
        entry.instance = XPLMCreateInstance(entry.object->ref, AnimationDataRefs::List());
        if (!entry.instance)
            return;
    }
    const Aircraft& aircraft = *entry.aircraft;
    XPLMDrawInfo_t pose = aircraft.drawInfo;
    pose.structSize = static_cast<int>(sizeof(XPLMDrawInfo_t));
    pose.y += aircraft.GetVertOfs();
    for (float value : {pose.x, pose.y, pose.z, pose.pitch, pose.heading, pose.roll})
        if (!std::isfinite(value))
            return;  // the simulator gets no pose rather than a broken one
    float values[V_COUNT];
    for (std::size_t i = 0; i < V_COUNT; ++i)
        values[i] = std::isfinite(aircraft.v[i]) ? aircraft.v[i] : 0.0f;
    XPLMInstanceSetPosition(entry.instance, &pose, values);
}

void Kit::sample(Entry& entry, double now)
{
    const auto& draw = entry.aircraft->drawInfo;
    entry.motion.sample(now, {draw.x, draw.y, draw.z});
}

void Kit::report(const Entry& entry)
{
    if (entry.slot <= 0)
        return;
    const Aircraft& aircraft = *entry.aircraft;
    const auto& draw = aircraft.drawInfo;
    const auto& v = entry.motion.velocity();
    const TargetIdentity identity{static_cast<int>(entry.modeS), aircraft.acRadar.mode, FlightId(aircraft),
                                  entry.modelIcao};
    targets.stage(entry.slot, identity,
                  {draw.x, draw.y, draw.z, v[0], v[1], v[2], draw.heading, draw.pitch, draw.roll});
}

void Kit::clearSlots()
{
    for (const auto& entry : entries)
        if (entry.slot > 0)
            targets.stage(entry.slot, TargetIdentity{}, TargetPosition{});
    targets.flush();
}

}  // namespace XPMP2
