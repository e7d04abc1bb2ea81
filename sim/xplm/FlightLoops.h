// Flight loops: per-frame callbacks, scheduled in frames (negative intervals) or
// seconds (positive), stopped by 0; both the legacy and the create/schedule API.
#pragma once

#include "Clock.h"
#include "Plugins.h"

#include "XPLMProcessing.h"

#include <functional>
#include <memory>
#include <vector>

namespace xpsim {

struct FlightLoopRecord {
    PluginId owner = kXPlaneId;
    XPLMFlightLoopPhaseType phase = xplm_FlightLoop_Phase_BeforeFlightModel;
    XPLMFlightLoop_f callback = nullptr;
    void* refcon = nullptr;
    bool legacy = false;  // registered through XPLMRegisterFlightLoopCallback

    enum class Due { Never, AtFrame, AtTime } due = Due::Never;
    int dueFrame = 0;
    double dueTime = 0.0;
    int lastCallFrame = 0;     // or the frame it was created in
    double lastCallTime = 0.0;  // or the time it was created at
    bool dead = false;
};

// Told about every flight-loop callback, e.g. to time it.
struct FlightLoopObserver {
    virtual ~FlightLoopObserver() = default;
    virtual void beforeCallback(PluginId owner) = 0;
    virtual void afterCallback(PluginId owner) = 0;
};

class FlightLoopScheduler {
public:
    FlightLoopRecord* create(PluginId owner, XPLMFlightLoopPhaseType phase, XPLMFlightLoop_f callback,
                             void* refcon, const FrameClock& clock);
    void registerLegacy(PluginId owner, XPLMFlightLoop_f callback, float interval, void* refcon,
                        const FrameClock& clock);
    // The record of a live loop, or null; handles of destroyed loops are never dereferenced.
    FlightLoopRecord* live(void* handle) const;
    FlightLoopRecord* findLegacy(PluginId owner, XPLMFlightLoop_f callback, void* refcon) const;
    // Safe from inside any callback, including the loop's own.
    void destroy(FlightLoopRecord& loop);
    // Relative to now, or else to the loop's last call (its creation if it never ran).
    void schedule(FlightLoopRecord& loop, float interval, bool relativeToNow, const FrameClock& clock);
    int destroyOwnedBy(PluginId owner);
    int liveCount() const;
    // Whether a flight-loop callback is running right now.
    bool dispatching() const { return dispatching_ > 0; }

    // Runs every due loop of the phase, in creation order, as its owner; loops of
    // disabled plug-ins wait. A loop's return value reschedules it relative to now.
    void dispatch(XPLMFlightLoopPhaseType phase, const FrameClock& clock, PluginRegistry& plugins,
                  FlightLoopObserver* observer);

private:
    static bool IsDue(const FlightLoopRecord& loop, const FrameClock& clock);
    void sweep();

    std::vector<std::unique_ptr<FlightLoopRecord>> loops_;
    int dispatching_ = 0;
};

}  // namespace xpsim
