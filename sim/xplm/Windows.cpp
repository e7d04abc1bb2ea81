// XPLMDisplay.h: the plug-in's side of the window manager.
#include "Simulator.h"
#include "WindowsImpl.h"

#include "XPLMDisplay.h"

#include <algorithm>
#include <cstring>

namespace {

using xpsim::Box;
using xpsim::SimWindow;

// Carries plug-ins' display calls to the one shared WindowManager::Impl. A window call first turns
// its handle into a SimWindow through Window; when that gives null, setters do nothing, getters
// leave their outputs untouched and queries answer 0 or null. Draw callbacks and key sniffers are
// stored with the plug-in that is current at the call, and only that plug-in can take them out
// here. Results go back through Put and PutBox, so a caller may pass null for values it does not
// want.
xpsim::WindowManager::Impl& Windows() { return xpsim::Simulator::instance().windows().impl(); }

// Looked up afresh on each call, since a plug-in may hold a handle longer than its window lives;
// check the result for null before use.
SimWindow* Window(XPLMWindowID id) { return Windows().live(id); }

void Put(int* out, int value) {
    if (out != nullptr) *out = value;
}

void PutBox(const Box& box, int* left, int* top, int* right, int* bottom) {
    Put(left, box.left);
    Put(top, box.top);
    Put(right, box.right);
    Put(bottom, box.bottom);
}

}  // namespace

XPLM_API int XPLMRegisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                                      void* inRefcon) {
    if (inCallback == nullptr) return 0;
    auto& w = Windows();
    // Nothing looks for an equal entry first, so registering the same callback twice stores it
    // twice.
    w.drawCallbacks.push_back({w.plugins.current(), inCallback, inPhase, inWantsBefore != 0, inRefcon});
    return 1;
}

XPLM_API int XPLMUnregisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                                        void* inRefcon) {
    auto& w = Windows();
    // Removes every entry that matches in all five fields, so one call undoes repeated
    // registrations. The owner is compared too, which keeps one plug-in from removing another's
    // entry.
    const auto removed = std::erase_if(w.drawCallbacks, [&](const auto& d) {
        // The flag was stored as a bool, so inWantsBefore is reduced the same way: 1 at
        // registration matches 2 here.
        return d.owner == w.plugins.current() && d.callback == inCallback && d.phase == inPhase &&
               d.before == (inWantsBefore != 0) && d.refcon == inRefcon;
    });
    return removed > 0 ? 1 : 0;
}

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams) {
    if (inParams == nullptr) return nullptr;
    auto& w = Windows();
    auto window = std::make_unique<SimWindow>();
    // Older callers pass a shorter structure; the missing fields stay zero.
    const std::size_t size =
        std::min(sizeof(XPLMCreateWindow_t), static_cast<std::size_t>(std::max(inParams->structSize, 0)));
    // A negative structSize counts as 0 and an oversized one is cut to the structure known here,
    // so the copy stays within params and within the size the caller declared.
    std::memcpy(&window->params, inParams, size);
    window->owner = w.plugins.current();
    // The four edges are taken as global units, in Box's order of left, top, right, bottom.
    window->global = {inParams->left, inParams->top, inParams->right, inParams->bottom};
    window->visible = inParams->visible != 0;
    // Ownership moves to the manager; the raw pointer that add returns becomes the plug-in's
    // handle.
    return w.add(std::move(window));
}

XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID) {
    if (SimWindow* window = Window(inWindowID)) Windows().kill(*window);
}

// The main monitor's size in global units.
XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight) {
    // Global units depend on the scale: a 1920x1080 monitor at scale 1.5 is reported as 1280x720.
    const Box main = Windows().display.monitor(0).global;
    Put(outWidth, main.width());
    Put(outHeight, main.height());
}

XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom) {
    // The bounding box of all monitors; with monitors of unequal height, parts of it lie on none
    // of them.
    PutBox(Windows().display.desktopGlobal(), outLeft, outTop, outRight, outBottom);
}

XPLM_API void XPLMGetAllMonitorBoundsGlobal(XPLMReceiveMonitorBoundsGlobal_f inMonitorBoundsCallback,
                                            void* inRefcon) {
    if (inMonitorBoundsCallback == nullptr) return;
    // This walks the display's own list, not a copy, so the display must not be replaced while a
    // callback runs.
    for (const auto& m : Windows().display.monitors()) {
        inMonitorBoundsCallback(m.index, m.global.left, m.global.top, m.global.right, m.global.bottom, inRefcon);
    }
}

XPLM_API void XPLMGetAllMonitorBoundsOS(XPLMReceiveMonitorBoundsOS_f inMonitorBoundsCallback, void* inRefcon) {
    if (inMonitorBoundsCallback == nullptr) return;
    // The same walk as for the global bounds, but in OS pixels, which do not change with the
    // scale.
    for (const auto& m : Windows().display.monitors()) {
        inMonitorBoundsCallback(m.index, m.os.left, m.os.top, m.os.right, m.os.bottom, inRefcon);
    }
}

XPLM_API void XPLMGetMouseLocationGlobal(int* outX, int* outY) {
    // Plain global units, even over a popped-out window, whose reported geometry uses coordinates
    // of its own.
    Put(outX, Windows().mouseX);
    Put(outY, Windows().mouseY);
}

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                    int* outBottom) {
    if (const SimWindow* window = Window(inWindowID)) {
        // Reads the same coordinates that XPLMSetWindowGeometry writes, so a plug-in can read a
        // box, shift it and set it again, popped out or not.
        PutBox(Windows().reportedGeometry(*window), outLeft, outTop, outRight, outBottom);
    }
}

XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom) {
    if (SimWindow* window = Window(inWindowID))
        Windows().setReportedGeometry(*window, {inLeft, inTop, inRight, inBottom});
}

XPLM_API void XPLMGetWindowGeometryOS(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                      int* outBottom) {
    if (const SimWindow* window = Window(inWindowID)) {
        PutBox(Windows().osGeometry(*window), outLeft, outTop, outRight, outBottom);
    }
}

XPLM_API void XPLMSetWindowGeometryOS(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom) {
    if (SimWindow* window = Window(inWindowID)) Windows().setOSGeometry(*window, {inLeft, inTop, inRight, inBottom});
}

XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID) {
    const SimWindow* window = Window(inWindowID);
    return window != nullptr && window->visible ? 1 : 0;
}

XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible) {
    if (SimWindow* window = Window(inWindowID)) Windows().setVisible(*window, inIsVisible != 0);
}

XPLM_API int XPLMWindowIsPoppedOut(XPLMWindowID inWindowID) {
    const SimWindow* window = Window(inWindowID);
    // There is no separate flag: poppedOut compares the positioning mode with xplm_WindowPopOut.
    return window != nullptr && window->poppedOut() ? 1 : 0;
}

// VR is not simulated, so the answer is 0 for any handle.
XPLM_API int XPLMWindowIsInVR(XPLMWindowID /*inWindowID*/) { return 0; }

XPLM_API void XPLMSetWindowGravity(XPLMWindowID inWindowID, float inLeftGravity, float inTopGravity,
                                   float inRightGravity, float inBottomGravity) {
    SimWindow* window = Window(inWindowID);
    if (window == nullptr) return;
    // The array order is left, top, right, bottom, as in SimWindow's default of 0, 1, 0, 1. The
    // values are only stored; the window does not move here.
    window->gravity[0] = inLeftGravity;
    window->gravity[1] = inTopGravity;
    window->gravity[2] = inRightGravity;
    window->gravity[3] = inBottomGravity;
}

XPLM_API void XPLMSetWindowResizingLimits(XPLMWindowID inWindowID, int inMinWidthBoxels, int inMinHeightBoxels,
                                          int inMaxWidthBoxels, int inMaxHeightBoxels) {
    SimWindow* window = Window(inWindowID);
    if (window == nullptr) return;
    // Only stores the limits; a window already outside them keeps its present size here.
    window->minWidth = inMinWidthBoxels;
    window->minHeight = inMinHeightBoxels;
    window->maxWidth = inMaxWidthBoxels;
    window->maxHeight = inMaxHeightBoxels;
}

XPLM_API void XPLMSetWindowPositioningMode(XPLMWindowID inWindowID, XPLMWindowPositioningMode inPositioningMode,
                                           int inMonitorIndex) {
    if (SimWindow* window = Window(inWindowID)) Windows().setPositioning(*window, inPositioningMode, inMonitorIndex);
}

XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle) {
    // A std::string must not be assigned a null pointer, so null becomes an empty title. The text
    // is copied, and the caller may reuse its buffer.
    if (SimWindow* window = Window(inWindowID)) window->title = inWindowTitle == nullptr ? "" : inWindowTitle;
}

XPLM_API void* XPLMGetWindowRefCon(XPLMWindowID inWindowID) {
    const SimWindow* window = Window(inWindowID);
    return window == nullptr ? nullptr : window->params.refcon;
}

XPLM_API void XPLMSetWindowRefCon(XPLMWindowID inWindowID, void* inRefcon) {
    // Drawing passes params.refcon to the window's callback, so the new value is seen from the
    // next draw on.
    if (SimWindow* window = Window(inWindowID)) window->params.refcon = inRefcon;
}

// A null handle gives the keyboard back to the simulator, as does a handle for which Window finds
// nothing.
XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow) { Windows().setFocus(Window(inWindow)); }

XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow) {
    const SimWindow* focus = Windows().focus;
    // Null asks about the simulator itself, which has the keyboard when no window has the focus.
    if (inWindow == nullptr) return focus == nullptr ? 1 : 0;
    // The null test on focus matters: without it, a stale handle that resolves to null would equal
    // an empty focus and answer 1.
    return focus != nullptr && focus == Window(inWindow) ? 1 : 0;
}

XPLM_API void XPLMBringWindowToFront(XPLMWindowID inWindow) {
    if (SimWindow* window = Window(inWindow)) Windows().bringToFront(*window);
}

XPLM_API int XPLMIsWindowInFront(XPLMWindowID inWindow) {
    const SimWindow* window = Window(inWindow);
    return window != nullptr && Windows().isInFront(*window) ? 1 : 0;
}

XPLM_API int XPLMRegisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon) {
    if (inCallback == nullptr) return 0;
    auto& w = Windows();
    // As with draw callbacks, the owner is stored and the flag becomes a bool, so that
    // unregistering can compare both.
    w.keySniffers.push_back({w.plugins.current(), inCallback, inBeforeWindows != 0, inRefcon});
    return 1;
}

XPLM_API int XPLMUnregisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon) {
    auto& w = Windows();
    // Removes all equal entries of the current plug-in; the result is 1 if there was at least one,
    // not their number.
    const auto removed = std::erase_if(w.keySniffers, [&](const auto& k) {
        return k.owner == w.plugins.current() && k.callback == inCallback &&
               k.beforeWindows == (inBeforeWindows != 0) && k.refcon == inRefcon;
    });
    return removed > 0 ? 1 : 0;
}
