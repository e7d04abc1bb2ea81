/*
 * Ties an X-Plane flight loop to an object's lifetime; creating it does not start it, so the
 * callback waits for schedule().
 */
#include "FlightLoop.h"

FlightLoop::FlightLoop(XPLMFlightLoopPhaseType phase, XPLMFlightLoop_f callback, void* refcon)
{
    XPLMCreateFlightLoop_t params{};
    // Tells X-Plane how much of the structure the caller filled in.
    params.structSize = sizeof(params);
    params.phase = phase;
    params.callbackFunc = callback;
    params.refcon = refcon;
    id_ = XPLMCreateFlightLoop(&params);
}

FlightLoop::~FlightLoop()
{
    if (id_)
        XPLMDestroyFlightLoop(id_);
}

void FlightLoop::schedule(float interval, bool relativeToNow)
{
    if (id_)
        XPLMScheduleFlightLoop(id_, interval, relativeToNow ? 1 : 0);
}
