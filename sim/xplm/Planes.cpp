/*
 * Lets one plug-in at a time hold the AI aircraft and queues those that are refused. The XPLM
 * functions pass the current plug-in to PlanesLock and log what came of it. Releasing only frees
 * the lock; the queued callbacks run when serveWaiters() is called, and each must acquire the
 * planes again itself. The active count and the two order flags belong to one holding and are
 * reset between holders.
 */
#include "Planes.h"

#include "Simulator.h"

#include <algorithm>
#include <cstring>

namespace xpsim {

bool PlanesLock::acquire(PluginId caller, XPLMPlanesAvailable_f callback, void* refcon) {
    if (holder_ == kNoPluginId || holder_ == caller) {
        // Acquiring again while already holding keeps the flags; only a change of holder starts a
        // new holding.
        if (holder_ != caller) countSet_ = orderFaultNoted_ = false;
        holder_ = caller;
        // A plug-in that now holds the planes must not be called back later for an earlier
        // refusal.
        std::erase_if(waiters_, [&](const Waiter& w) { return w.plugin == caller; });
        return true;
    }
    auto it = std::find_if(waiters_.begin(), waiters_.end(), [&](const Waiter& w) { return w.plugin == caller; });
    // A repeated refusal replaces the callback but keeps the plug-in's place in the queue.
    if (it != waiters_.end())
        *it = Waiter{caller, callback, refcon};
    else
        waiters_.push_back(Waiter{caller, callback, refcon});
    return false;
}

void PlanesLock::release(PluginId caller) {
    // A free lock has kNoPluginId as its holder, so the second test keeps a caller with that id
    // from matching it.
    if (holder_ != caller || caller == kNoPluginId) return;
    holder_ = kNoPluginId;
    active_ = 1;
    countSet_ = orderFaultNoted_ = false;
}

void PlanesLock::drop(PluginId plugin) {
    release(plugin);
    std::erase_if(waiters_, [&](const Waiter& w) { return w.plugin == plugin; });
}

bool PlanesLock::setActiveAircraft(PluginId caller, int count) {
    if (caller != holder_ || caller == kNoPluginId) return false;
    // Out-of-range counts are pulled in, not refused: 0 becomes 1 and 100 becomes 64.
    active_ = std::clamp(count, 1, kTotalAircraft);
    countSet_ = true;
    return true;
}

// Changes its flag although const, which is why the flag is mutable: a caller with read-only
// access can still report the fault once per holding.
bool PlanesLock::noteOrderFault() const {
    if (orderFaultNoted_) return false;
    orderFaultNoted_ = true;
    return true;
}

void PlanesLock::serveWaiters(PluginRegistry& plugins) {
    // Only those already queued; a callback that is refused again re-queues itself.
    std::size_t pending = waiters_.size();
    // Each condition is tested again after every callback, because a callback can take the planes
    // or shrink the queue. If the first of two waiters acquires, the second stays queued; if it
    // does not, it has lost its place and the second is called.
    while (holder_ == kNoPluginId && pending-- > 0 && !waiters_.empty()) {
        // Copied before the pop, as the callback may change the queue. A waiter that is disabled
        // or has no callback is dropped unheard.
        const Waiter waiter = waiters_.front();
        waiters_.pop_front();
        if (waiter.callback == nullptr || !plugins.isEnabled(waiter.plugin)) continue;
        PluginScope scope(plugins, waiter.plugin);
        waiter.callback(waiter.refcon);
    }
}

bool PlanesLock::isWaiting(PluginId plugin) const {
    return std::any_of(waiters_.begin(), waiters_.end(), [&](const Waiter& w) { return w.plugin == plugin; });
}

}  // namespace xpsim

namespace {

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

}  // namespace

XPLM_API void XPLMCountAircraft(int* outTotalAircraft, int* outActiveAircraft, XPLMPluginID* outController) {
    const auto& planes = Sim().planes();
    if (outTotalAircraft != nullptr) *outTotalAircraft = xpsim::PlanesLock::kTotalAircraft;
    if (outActiveAircraft != nullptr) *outActiveAircraft = planes.activeAircraft();
    if (outController != nullptr) *outController = planes.holder();
}

XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath) {
    // Only the user's aircraft has a model; AI slots are empty, as in X-Plane without AI.
    const std::string file = inIndex == 0 ? "Cessna_172SP.acf" : "";
    const std::string path =
        inIndex == 0 ? (Sim().root() / "Aircraft" / "Laminar Research" / "Cessna 172 SP" / file).string() : "";
    if (outFileName != nullptr) std::strcpy(outFileName, file.c_str());
    if (outPath != nullptr) std::strcpy(outPath, path.c_str());
}

XPLM_API int XPLMAcquirePlanes(char** /*inAircraft*/, XPLMPlanesAvailable_f inCallback, void* inRefcon) {
    const xpsim::PluginId caller = Sim().plugins().current();
    // Read before acquire() changes it: it tells a new holding, which is logged, from a repeated
    // one, which is not, and it names the holder in a refusal.
    const xpsim::PluginId before = Sim().planes().holder();
    const bool granted = Sim().planes().acquire(caller, inCallback, inRefcon);
    if (granted && before != caller)
        Sim().logLine("planes acquired by " + Sim().plugins().describe(caller));
    else if (!granted)
        Sim().logLine("planes refused to " + Sim().plugins().describe(caller) + ": held by " +
                      Sim().plugins().describe(before));
    return granted ? 1 : 0;
}

XPLM_API void XPLMReleasePlanes(void) {
    const xpsim::PluginId caller = Sim().plugins().current();
    if (Sim().planes().holder() != caller) return;
    Sim().planes().release(caller);
    Sim().logLine("planes released by " + Sim().plugins().describe(caller));
}

XPLM_API void XPLMSetActiveAircraftCount(int inCount) {
    const xpsim::PluginId caller = Sim().plugins().current();
    const std::string who = Sim().plugins().describe(caller);
    // Setting the count before the override is logged as an error but still takes effect. Callers
    // that do not hold the planes get only the error further down.
    if (Sim().planes().holder() == caller && !Sim().simData().overrideActive())
        Sim().logLine("error: " + who + " sets the active aircraft count before override_TCAS");
    const int before = Sim().planes().activeAircraft();
    if (!Sim().planes().setActiveAircraft(caller, inCount)) {
        Sim().logLine("error: " + who + " sets the active aircraft count without holding the AI aircraft");
        return;
    }
    // Compares the clamped result, so asking for 0 while the count is 1 logs nothing.
    if (Sim().planes().activeAircraft() != before)
        Sim().logLine("active aircraft count " + std::to_string(Sim().planes().activeAircraft()) + " set by " + who);
}

XPLM_API void XPLMDisableAIForPlane(int /*inPlaneIndex*/) {}
