// The layer's process-wide state (one set per loaded plug-in library) and the X-Plane
// callbacks that work on it. Internal to ui/.
#pragma once

#include "MonitorCache.h"
#include "Rect.h"
#include "XPlaneImGui.h"

#include "imgui.h"

#include "XPLMDisplay.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImGuiWindow;

namespace XPlaneImGui {

// One X-Plane window mirroring one ImGui window. Its address is the window's
// reference value, so records are held by pointer and never move.
struct WindowRecord {
    XPLMWindowID window = nullptr;
    std::string name;
    bool seen = false;
    bool popup = false;
    Rect set;  // last rectangle sent to XPLMSetWindowGeometry (popups)
    bool setValid = false;
    std::string parentName;  // popups: root window of the window that opened it
    Rect observed;           // X-Plane geometry read in the previous frame (ordinary windows)
    bool observedValid = false;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    bool dragValid = false;
};

struct FontSpec {
    std::string name;
    std::string path;
    float sizePixels = 0.0f;
};

// X-Plane's global desktop; ImGui's coordinates are it from its top-left corner, y down.
using ScreenBounds = Rect;

struct LayerState {
    std::string pluginPath;
    ImGuiContext* context = nullptr;
    std::vector<std::unique_ptr<WindowRecord>> records;
    std::vector<std::string> closedThisFrame;  // names the closed-window sweep just removed
    std::vector<DrawCallback> drawCallbacks;
    bool runningCallbacks = false;
    std::vector<DrawCallback> pendingCallbacks;  // added while the callbacks ran
    std::vector<int> pendingRemovals;            // ids removed while the callbacks ran
    KeyHook keyHook = nullptr;
    WindowClosedHook windowClosedHook = nullptr;
    std::map<std::string, ImFont*> fonts;
    std::vector<FontSpec> fontRequests;
    ScreenBounds screen;
    float framebufferScale = 1.0f;
    MonitorCache globalMonitors{MonitorCache::Space::Global};
    MonitorCache osMonitors{MonitorCache::Space::OS};
    // ImGui's window layout file: whether it is read and written (not when something else
    // stands in its place), and whether a failed save was reported in this start.
    bool iniKept = false;
    bool iniSaveWarned = false;
    // Scratch of the window draws, kept so that drawing allocates nothing.
    ImDrawData drawData;
    ImVector<ImGuiWindow*> tooltips;
    std::unique_ptr<ImDrawList> dimming;  // a window's dimming behind a modal popup
};

LayerState& State();

// The folder that holds the plug-in library (the parent of State().pluginPath).
std::filesystem::path LibraryFolder();

// The layer's flight loop and window callbacks. X-Plane is handed their guarded forms,
// which catch and log whatever they throw and then act as if nothing had happened.
float OnFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter, void* refcon);
void OnDrawWindow(XPLMWindowID window, void* refcon);
int OnMouseClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon);
int OnRightClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon);
int OnMouseWheel(XPLMWindowID window, int x, int y, int wheel, int clicks, void* refcon);
void OnKey(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey, void* refcon, int losingFocus);
XPLMCursorStatus OnCursor(XPLMWindowID window, int x, int y, void* refcon);

float GuardedFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter, void* refcon);
struct WindowCallbacks {
    XPLMDrawWindow_f draw;
    XPLMHandleMouseClick_f click;
    XPLMHandleMouseClick_f rightClick;
    XPLMHandleMouseWheel_f wheel;
    XPLMHandleKey_f key;
    XPLMHandleCursor_f cursor;
};
extern const WindowCallbacks kGuardedWindowCallbacks;

// Runs the draw callbacks in registration order, skipping those whose flag is false.
void RunDrawCallbacks();
inline bool RunsThisFrame(const DrawCallback& callback) { return callback.visible == nullptr || *callback.visible; }

// Creates the X-Plane window mirroring an ImGui window, with the layer's callbacks.
XPLMWindowID CreateMirrorWindow(const ImGuiWindow& window, WindowRecord& record);
// Appends the window's draw list and those of its visible, active child windows.
void CollectDrawLists(const ImGuiWindow& window, ImVector<ImDrawList*>& lists);

// ImGui's window layout, read and written by the layer rather than by ImGui, so that only a
// regular file of sane size is read and a save replaces it whole. The file is the one the
// first start of the process named while its folder exists, else this start's (`path`, beside
// the library): load right after the context is made; save when ImGui asks, and at shut-down.
void LoadIniSettings(const std::string& path);
void SaveIniSettingsWhenWanted();
void SaveIniSettings();

// Focus back to X-Plane from a layer window, and ImGui's keys, queued events and
// focused window cleared. True when a record held the focus.
bool GiveBackKeyboardFocus();

}  // namespace XPlaneImGui
