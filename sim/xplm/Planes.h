// The AI-aircraft lock: one plug-in at a time controls the AI planes (and so the
// TCAS targets); refused plug-ins are called back once the planes are free.
#pragma once

#include "Plugins.h"

#include "XPLMPlanes.h"

#include <deque>

namespace xpsim {

class PlanesLock {
public:
    static constexpr int kTotalAircraft = 64;  // slot 0 is the user's aircraft

    // Try-lock: granted when free or already held by the caller. A refused caller is
    // queued (once; a later refusal replaces its callback).
    bool acquire(PluginId caller, XPLMPlanesAvailable_f callback, void* refcon);
    // Only the holder can release; anyone else changes nothing.
    void release(PluginId caller);
    // Release and forget the plug-in's queued callback (disable, unload).
    void drop(PluginId plugin);

    PluginId holder() const { return holder_; }
    int activeAircraft() const { return active_; }
    // Only the holder; false for anyone else.
    bool setActiveAircraft(PluginId caller, int count);
    // Whether the holder has set the count since it took the planes: X-Plane's order is
    // acquire, override_TCAS, active aircraft count, then the targets.
    bool activeCountSet() const { return countSet_; }
    // True the first time in a holding that the holder's target writes break that order.
    bool noteOrderFault() const;

    // Once the planes are free, calls the queued callbacks in queue order, each as its
    // plug-in, until one of them takes the planes. Callbacks queued during this call
    // wait for the next one.
    void serveWaiters(PluginRegistry& plugins);
    bool isWaiting(PluginId plugin) const;

private:
    struct Waiter {
        PluginId plugin;
        XPLMPlanesAvailable_f callback;
        void* refcon;
    };

    PluginId holder_ = kNoPluginId;
    int active_ = 1;
    bool countSet_ = false;
    mutable bool orderFaultNoted_ = false;
    std::deque<Waiter> waiters_;
};

}  // namespace xpsim
