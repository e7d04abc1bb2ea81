/*
 * Puts a guard between X-Plane and the layer's callbacks, so that an exception never unwinds into
 * X-Plane's own code. Each wrapper passes its arguments unchanged to the matching On... function
 * inside GuardCallback, along with a name for the log. Those that return a value also give the
 * result to use after a throw.
 */
#include "LayerState.h"

#include "CallbackGuard.h"

namespace XPlaneImGui {

namespace {

// A negative flight-loop result counts frames, so a frame that threw still runs again in the next
// one; zero would stop the loop.
constexpr float kNextFrame = -1.0f;
constexpr int kNotConsumed = 0;

void GuardedDrawWindow(XPLMWindowID window, void* refcon)
{
    GuardCallback("ImGui window draw", [&] { OnDrawWindow(window, refcon); });
}

int GuardedMouseClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon)
{
    return GuardCallback("ImGui window click", kNotConsumed, [&] { return OnMouseClick(window, x, y, status, refcon); });
}

int GuardedRightClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon)
{
    return GuardCallback("ImGui window right click", kNotConsumed,
                         [&] { return OnRightClick(window, x, y, status, refcon); });
}

int GuardedMouseWheel(XPLMWindowID window, int x, int y, int wheel, int clicks, void* refcon)
{
    return GuardCallback("ImGui window wheel", kNotConsumed,
                         [&] { return OnMouseWheel(window, x, y, wheel, clicks, refcon); });
}

void GuardedKey(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey, void* refcon, int losingFocus)
{
    GuardCallback("ImGui window key", [&] { OnKey(window, key, flags, virtualKey, refcon, losingFocus); });
}

XPLMCursorStatus GuardedCursor(XPLMWindowID window, int x, int y, void* refcon)
{
    return GuardCallback("ImGui window cursor", XPLMCursorStatus{xplm_CursorDefault},
                         [&] { return OnCursor(window, x, y, refcon); });
}

}  // namespace

float GuardedFlightLoop(float sinceCall, float sinceLoop, int counter, void* refcon)
{
    return GuardCallback("ImGui frame", kNextFrame, [&] { return OnFlightLoop(sinceCall, sinceLoop, counter, refcon); });
}

// The order must match WindowCallbacks: click and rightClick share one type, so swapping them
// would still compile.
const WindowCallbacks kGuardedWindowCallbacks{GuardedDrawWindow, GuardedMouseClick, GuardedRightClick,
                                              GuardedMouseWheel, GuardedKey,        GuardedCursor};

}  // namespace XPlaneImGui
