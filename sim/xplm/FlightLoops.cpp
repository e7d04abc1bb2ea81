/*
 * Keeps the list of flight-loop records, runs the due ones of a phase on each dispatch and turns
 * each callback's return value into the next due frame or time. The exported functions at the end
 * reach the scheduler through the Simulator singleton and use the current plug-in as the owner of
 * new loops. Destroying a loop only marks its record dead. sweep() frees dead records once no
 * dispatch is running, so callbacks can create and destroy loops while the list is being walked.
 */
#include "FlightLoops.h"

#include "Simulator.h"

#include <algorithm>
#include <cmath>

namespace xpsim {
namespace {

// Seconds-based loops fall due at the first frame whose time reaches the due time;
// the tolerance absorbs the rounding of float intervals (0.3f is above 0.3).
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// The new loop is not due until schedule() is called. The scheduler owns the record, and the
// returned pointer stays valid until the loop is destroyed and swept.
FlightLoopRecord* FlightLoopScheduler::create(PluginId owner, XPLMFlightLoopPhaseType phase,
                                              XPLMFlightLoop_f callback, void* refcon, const FrameClock& clock) {
    auto loop = std::make_unique<FlightLoopRecord>();
    loop->owner = owner;
    loop->phase = phase;
    loop->callback = callback;
    loop->refcon = refcon;
    // Starting point for the first elapsed time: a loop created at 2.0 s and first run at 2.5 s is
    // passed 0.5.
    loop->lastCallFrame = clock.frame();
    loop->lastCallTime = clock.now();
    FlightLoopRecord* raw = loop.get();
    loops_.push_back(std::move(loop));
    return raw;
}

void FlightLoopScheduler::registerLegacy(PluginId owner, XPLMFlightLoop_f callback, float interval, void* refcon,
                                         const FrameClock& clock) {
    FlightLoopRecord* loop = create(owner, xplm_FlightLoop_Phase_BeforeFlightModel, callback, refcon, clock);
    loop->legacy = true;
    schedule(*loop, interval, true, clock);
}

FlightLoopRecord* FlightLoopScheduler::live(void* handle) const {
    for (const auto& loop : loops_)
        if (loop.get() == handle && !loop->dead) return loop.get();
    return nullptr;
}

// The same callback and refcon may be registered twice; the oldest live record matches, so one
// unregister call removes one of them.
FlightLoopRecord* FlightLoopScheduler::findLegacy(PluginId owner, XPLMFlightLoop_f callback, void* refcon) const {
    for (const auto& loop : loops_)
        if (!loop->dead && loop->legacy && loop->owner == owner && loop->callback == callback &&
            loop->refcon == refcon)
            return loop.get();
    return nullptr;
}

void FlightLoopScheduler::destroy(FlightLoopRecord& loop) {
    loop.dead = true;
    loop.due = FlightLoopRecord::Due::Never;
    // Outside a dispatch this frees the record at once, so the caller must not use the reference
    // afterwards.
    if (dispatching_ == 0) sweep();
}

void FlightLoopScheduler::schedule(FlightLoopRecord& loop, float interval, bool relativeToNow,
                                   const FrameClock& clock) {
    // NaN fails every comparison and would end up in the seconds branch with a due time that is
    // never reached, so it stops the loop explicitly, as 0 does.
    if (interval == 0.0f || std::isnan(interval)) {
        loop.due = FlightLoopRecord::Due::Never;
    } else if (interval < 0.0f) {
        // -1 gives 1 frame and -2.6 gives 3; -0.2 rounds to 0 and is raised to 1.
        const int frames = std::max(1, static_cast<int>(std::lround(-interval)));
        loop.due = FlightLoopRecord::Due::AtFrame;
        // Counted from the last call, the due frame can already be past: last call in frame 10 and
        // interval -2 give 12, even if it is now frame 15. The loop then runs at the next dispatch
        // of its phase.
        loop.dueFrame = (relativeToNow ? clock.frame() : loop.lastCallFrame) + frames;
    } else {
        loop.due = FlightLoopRecord::Due::AtTime;
        loop.dueTime = (relativeToNow ? clock.now() : loop.lastCallTime) + interval;
    }
}

int FlightLoopScheduler::destroyOwnedBy(PluginId owner) {
    int count = 0;
    for (auto& loop : loops_)
        if (!loop->dead && loop->owner == owner) {
            loop->dead = true;
            ++count;
        }
    if (dispatching_ == 0) sweep();
    return count;
}

int FlightLoopScheduler::liveCount() const {
    return static_cast<int>(std::count_if(loops_.begin(), loops_.end(), [](const auto& l) { return !l->dead; }));
}

bool FlightLoopScheduler::IsDue(const FlightLoopRecord& loop, const FrameClock& clock) {
    switch (loop.due) {
        case FlightLoopRecord::Due::AtFrame: return clock.frame() >= loop.dueFrame;
        // At 60 fps a 0.3f interval from time 0 is due at about 0.300000012; the tolerance lets it
        // run in frame 18 instead of 19.
        case FlightLoopRecord::Due::AtTime: return clock.now() + kTimeTolerance >= loop.dueTime;
        case FlightLoopRecord::Due::Never: return false;
    }
    return false;
}

void FlightLoopScheduler::dispatch(XPLMFlightLoopPhaseType phase, const FrameClock& clock, PluginRegistry& plugins,
                                   FlightLoopObserver* observer) {
    ++dispatching_;
    // Loops created by callbacks of this pass start with the next one.
    const std::size_t count = loops_.size();
    // Walks by index because a callback may create a loop and make loops_ reallocate. The records
    // themselves sit behind unique_ptr and do not move, so the reference below survives that.
    for (std::size_t i = 0; i < count; ++i) {
        FlightLoopRecord& loop = *loops_[i];
        // A loop skipped for a disabled owner keeps its due value, so it runs in the first pass
        // after the owner is enabled, with the whole gap as its elapsed time.
        if (loop.dead || loop.phase != phase || !IsDue(loop, clock) || !plugins.isEnabled(loop.owner)) continue;
        // Must be computed before lastCallTime is overwritten.
        const auto sinceLastCall = static_cast<float>(clock.now() - loop.lastCallTime);
        loop.lastCallTime = clock.now();
        loop.lastCallFrame = clock.frame();
        loop.due = FlightLoopRecord::Due::Never;
        float next = 0.0f;
        {
            PluginScope scope(plugins, loop.owner);
            if (observer != nullptr) observer->beforeCallback(loop.owner);
            next = loop.callback(sinceLastCall, static_cast<float>(clock.frameStep()), clock.frame(), loop.refcon);
            if (observer != nullptr) observer->afterCallback(loop.owner);
        }
        // The return value has the last word: it replaces any schedule the callback set for its
        // own loop, and 0 stops it. A loop destroyed during its callback must stay unscheduled.
        if (!loop.dead) schedule(loop, next, true, clock);
    }
    --dispatching_;
    if (dispatching_ == 0) sweep();
}

void FlightLoopScheduler::sweep() {
    std::erase_if(loops_, [](const std::unique_ptr<FlightLoopRecord>& loop) { return loop->dead; });
}

}  // namespace xpsim

namespace {

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

}  // namespace

XPLM_API float XPLMGetElapsedTime(void) { return static_cast<float>(Sim().clock().now()); }

XPLM_API int XPLMGetCycleNumber(void) { return Sim().clock().frame(); }

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval, void* inRefcon) {
    if (inFlightLoop == nullptr) return;
    Sim().flightLoops().registerLegacy(Sim().plugins().current(), inFlightLoop, inInterval, inRefcon, Sim().clock());
}

XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon) {
    auto& loops = Sim().flightLoops();
    // The current plug-in is part of the search, so a plug-in cannot unregister a loop owned by
    // another one.
    if (auto* loop = loops.findLegacy(Sim().plugins().current(), inFlightLoop, inRefcon)) loops.destroy(*loop);
}

XPLM_API void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                                int inRelativeToNow, void* inRefcon) {
    auto& loops = Sim().flightLoops();
    if (auto* loop = loops.findLegacy(Sim().plugins().current(), inFlightLoop, inRefcon))
        loops.schedule(*loop, inInterval, inRelativeToNow != 0, Sim().clock());
}

XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams) {
    if (inParams == nullptr || inParams->callbackFunc == nullptr) return nullptr;
    // Any value other than AfterFlightModel becomes BeforeFlightModel, so a record holds one of
    // the two known phases.
    const XPLMFlightLoopPhaseType phase = inParams->phase == xplm_FlightLoop_Phase_AfterFlightModel
                                              ? xplm_FlightLoop_Phase_AfterFlightModel
                                              : xplm_FlightLoop_Phase_BeforeFlightModel;
    return Sim().flightLoops().create(Sim().plugins().current(), phase, inParams->callbackFunc, inParams->refcon,
                                      Sim().clock());
}

XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID) {
    auto& loops = Sim().flightLoops();
    // A null handle or one already destroyed matches no live record, and the call does nothing.
    if (auto* loop = loops.live(inFlightLoopID)) loops.destroy(*loop);
}

XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval, int inRelativeToNow) {
    auto& loops = Sim().flightLoops();
    if (auto* loop = loops.live(inFlightLoopID)) loops.schedule(*loop, inInterval, inRelativeToNow != 0, Sim().clock());
}
