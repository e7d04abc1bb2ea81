#pragma once
// A flight loop created with XPLMCreateFlightLoop and destroyed with the object.
#include "XPLMProcessing.h"

class FlightLoop {
public:
    FlightLoop(XPLMFlightLoopPhaseType phase, XPLMFlightLoop_f callback, void* refcon);
    ~FlightLoop();

    FlightLoop(const FlightLoop&) = delete;
    FlightLoop& operator=(const FlightLoop&) = delete;

    // Negative intervals count frames, positive ones seconds.
    void schedule(float interval, bool relativeToNow);

private:
    XPLMFlightLoopID id_ = nullptr;
};
