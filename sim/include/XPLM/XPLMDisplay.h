/*
 * Declares how a plug-in puts windows on screen and hears about input. A plug-in fills
 * XPLMCreateWindow_t with bounds and callbacks, gets an id from XPLMCreateWindowEx and passes that
 * id to the other window calls until XPLMDestroyWindow. Drawing, clicks, keys and the wheel come
 * back through the callbacks, each with the plug-in's own refcon pointer. Functions with OS in
 * their name use pixels and their counterparts boxels, so values from one kind must not be fed to
 * the other.
 */
#pragma once
// Windows, keyboard focus, screen and monitor bounds, and the mouse.
// Global coordinates are the desktop in "boxels" with y up; OS coordinates are real pixels
// (y up as well), which differ from boxels when the user interface is scaled.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

// These types are plain int, so their size across the C boundary does not hang on how a compiler
// sizes enums. The compiler also accepts any integer for them.
typedef int XPLMDrawingPhase;
enum {
    xplm_Phase_FirstCockpit = 35,
    xplm_Phase_Panel = 40,
    xplm_Phase_Gauges = 45,
    xplm_Phase_Window = 50,
    xplm_Phase_LastCockpit = 55,
};
typedef int (*XPLMDrawCallback_f)(XPLMDrawingPhase inPhase, int inIsBefore, void* inRefcon);
XPLM_API int XPLMRegisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore, void* inRefcon);
XPLM_API int XPLMUnregisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore, void* inRefcon);

// An untyped pointer: the compiler takes any other pointer in its place, so a mixed-up handle goes
// unnoticed until run time.
typedef void* XPLMWindowID;

// One click handler serves the whole gesture: down, then drag while the button is held, then up.
typedef int XPLMMouseStatus;
enum {
    xplm_MouseDown = 1,
    xplm_MouseDrag = 2,
    xplm_MouseUp = 3,
};

typedef int XPLMCursorStatus;
enum {
    xplm_CursorDefault = 0,
    xplm_CursorHidden = 1,
    xplm_CursorArrow = 2,
    xplm_CursorCustom = 3,
};

typedef int XPLMWindowLayer;
// Layers stack by number: a modal window (2) lies in front of floating windows (1).
enum {
    xplm_WindowLayerFlightOverlay = 0,
    xplm_WindowLayerFloatingWindows = 1,
    xplm_WindowLayerModal = 2,
    xplm_WindowLayerGrowlNotifications = 3,
};

typedef int XPLMWindowDecoration;
enum {
    xplm_WindowDecorationNone = 0,
    xplm_WindowDecorationRoundRectangle = 1,
    xplm_WindowDecorationSelfDecorated = 2,
    xplm_WindowDecorationSelfDecoratedResizable = 3,
};

typedef int XPLMWindowPositioningMode;
enum {
    xplm_WindowPositionFree = 0,
    xplm_WindowCenterOnMonitor = 1,
    xplm_WindowFullScreenOnMonitor = 2,
    xplm_WindowFullScreenOnAllMonitors = 3,
    xplm_WindowPopOut = 4,
    xplm_WindowVR = 5,
};

// No bounds are passed, so a drawing callback asks XPLMGetWindowGeometry where its window is now.
typedef void (*XPLMDrawWindow_f)(XPLMWindowID inWindowID, void* inRefcon);
// inKey is the character, inFlags the modifiers and down/up, inVirtualKey the XPLM_VK_ code.
// losingFocus is 1 when the window loses keyboard focus (the key values are then meaningless).
typedef void (*XPLMHandleKey_f)(XPLMWindowID inWindowID, char inKey, XPLMKeyFlags inFlags,
                                char inVirtualKey, void* inRefcon, int losingFocus);
// Returns 1 when the window consumed the click.
typedef int (*XPLMHandleMouseClick_f)(XPLMWindowID inWindowID, int x, int y, XPLMMouseStatus inMouse, void* inRefcon);
// Returns the cursor to show rather than a consumed flag as the click handler does.
typedef XPLMCursorStatus (*XPLMHandleCursor_f)(XPLMWindowID inWindowID, int x, int y, void* inRefcon);
// wheel 0 = vertical, 1 = horizontal; clicks is the number of detents, positive up/right.
typedef int (*XPLMHandleMouseWheel_f)(XPLMWindowID inWindowID, int x, int y, int wheel, int clicks, void* inRefcon);

typedef struct {
    // The caller sets this to sizeof(XPLMCreateWindow_t). It tells the simulator how many of the
    // later fields the plug-in was built with, so new fields may only be added at the end.
    int structSize;
    int left;
    // With y up, top is the larger number: a window 300 wide and 200 high with its lower left
    // corner at (100, 50) has left 100, top 250, right 400, bottom 50.
    int top;
    int right;
    int bottom;
    int visible;
    XPLMDrawWindow_f drawWindowFunc;
    XPLMHandleMouseClick_f handleMouseClickFunc;
    XPLMHandleKey_f handleKeyFunc;
    XPLMHandleCursor_f handleCursorFunc;
    XPLMHandleMouseWheel_f handleMouseWheelFunc;
    // Handed back to the callbacks, which as plain C functions have no other link to the plug-in's
    // object; it must outlive the window.
    void* refcon;
    XPLMWindowDecoration decorateAsFloatingWindow;
    XPLMWindowLayer layer;
    // Same signature as the left-button handler, so one function can serve both fields, but it is
    // then not told which button was used.
    XPLMHandleMouseClick_f handleRightClickFunc;
} XPLMCreateWindow_t;

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams);
XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID);

// Gives a size without an origin, so it cannot place a window on a desktop whose left or bottom
// edge is not 0.
XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight);
// Bounds of the whole desktop (all monitors) in global coordinates.
XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom);
typedef void (*XPLMReceiveMonitorBoundsGlobal_f)(int inMonitorIndex, int inLeftBx, int inTopBx,
                                                 int inRightBx, int inBottomBx, void* inRefcon);
XPLM_API void XPLMGetAllMonitorBoundsGlobal(XPLMReceiveMonitorBoundsGlobal_f inMonitorBoundsCallback, void* inRefcon);
// The same shape as the boxel callback, so the compiler does not catch a swap. At 150% scaling a
// monitor 1920 pixels wide is 1280 boxels wide.
typedef void (*XPLMReceiveMonitorBoundsOS_f)(int inMonitorIndex, int inLeftPx, int inTopPx,
                                             int inRightPx, int inBottomPx, void* inRefcon);
XPLM_API void XPLMGetAllMonitorBoundsOS(XPLMReceiveMonitorBoundsOS_f inMonitorBoundsCallback, void* inRefcon);
XPLM_API void XPLMGetMouseLocationGlobal(int* outX, int* outY);

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight, int* outBottom);
XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom);
// For a popped-out window, which lives in an operating system window of its own.
XPLM_API void XPLMGetWindowGeometryOS(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight, int* outBottom);
XPLM_API void XPLMSetWindowGeometryOS(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom);
XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID);
XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible);
XPLM_API int XPLMWindowIsPoppedOut(XPLMWindowID inWindowID);
XPLM_API int XPLMWindowIsInVR(XPLMWindowID inWindowID);
// Each value is the share of the screen's growth that the edge follows. If the screen widens by
// 200, left 0 and right 1 widen the window by 200, while 1 and 1 move it by 200.
XPLM_API void XPLMSetWindowGravity(XPLMWindowID inWindowID, float inLeftGravity, float inTopGravity,
                                   float inRightGravity, float inBottomGravity);
XPLM_API void XPLMSetWindowResizingLimits(XPLMWindowID inWindowID, int inMinWidthBoxels, int inMinHeightBoxels,
                                          int inMaxWidthBoxels, int inMaxHeightBoxels);
XPLM_API void XPLMSetWindowPositioningMode(XPLMWindowID inWindowID, XPLMWindowPositioningMode inPositioningMode,
                                           int inMonitorIndex);
XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle);
// The same pointer as the refcon field, until XPLMSetWindowRefCon replaces it.
XPLM_API void* XPLMGetWindowRefCon(XPLMWindowID inWindowID);
XPLM_API void XPLMSetWindowRefCon(XPLMWindowID inWindowID, void* inRefcon);

// A null window gives keyboard focus back to the simulator.
XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow);
XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow);
XPLM_API void XPLMBringWindowToFront(XPLMWindowID inWindow);
XPLM_API int XPLMIsWindowInFront(XPLMWindowID inWindow);

// In the X-Plane API a sniffer returns 1 to pass the key on and 0 to consume it, the reverse of
// the click handler.
typedef int (*XPLMKeySniffer_f)(char inChar, XPLMKeyFlags inFlags, char inVirtualKey, void* inRefcon);
XPLM_API int XPLMRegisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon);
// Takes the same callback, flag and refcon as the registration, since no handle is given out to
// name it by.
XPLM_API int XPLMUnregisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon);

#ifdef __cplusplus
}
#endif
