// One ImGui frame per simulator frame, and the X-Plane windows kept in step with the
// ImGui windows: ordinary windows are placed by X-Plane, popups by ImGui.
#include "LayerState.h"

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cfloat>

namespace XPlaneImGui {

namespace {

constexpr int kPopupMargin = 4;
constexpr int kOffMonitorInset = 40;

Rect WindowGeometry(XPLMWindowID window) {
    Rect r;
    XPLMGetWindowGeometry(window, &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

WindowRecord* FindRecord(const char* name) {
    for (const auto& record : State().records) {
        if (record->name == name) return record.get();
    }
    return nullptr;
}

// X-Plane tells a window only about the mouse while it is over it. Once the mouse is
// over none of the layer's windows (and no button is held), ImGui is told it is gone,
// so nothing stays hovered and the keyboard focus can go back to X-Plane. Popped-out
// windows live outside the global desktop, so while one exists the position stays.
void ForgetMouseOutsideWindows(LayerState& state) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.MouseDown[0] || io.MouseDown[1]) return;
    int x = 0;
    int y = 0;
    XPLMGetMouseLocationGlobal(&x, &y);
    for (const auto& record : state.records) {
        if (XPLMWindowIsPoppedOut(record->window)) return;
        if (XPLMGetWindowIsVisible(record->window) && WindowGeometry(record->window).contains(x, y)) return;
    }
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// While a window is dragged across a monitor border it keeps the offset to the mouse
// that was measured while both were on one monitor.
void CorrectCrossMonitorDrag(WindowRecord& record, const Rect& geometry) {
    int mouseX = 0;
    int mouseY = 0;
    XPLMGetMouseLocationGlobal(&mouseX, &mouseY);
    const auto corner = FindMonitorAt(geometry.left, geometry.top);
    const auto mouse = FindMonitorAt(mouseX, mouseY);
    if (!corner || !mouse) return;
    if (corner->index == mouse->index) {
        record.dragOffsetX = geometry.left - mouseX;
        record.dragOffsetY = geometry.top - mouseY;
        record.dragValid = true;
        return;
    }
    if (!record.dragValid) return;
    Rect moved;
    moved.left = mouseX + record.dragOffsetX;
    moved.top = mouseY + record.dragOffsetY;
    moved.right = moved.left + (geometry.right - geometry.left);
    moved.bottom = moved.top + (geometry.bottom - geometry.top);
    if (!RectOverlapsMonitor(moved)) return;
    XPLMSetWindowGeometry(record.window, moved.left, moved.top, moved.right, moved.bottom);
    record.observed = moved;
}

// X-Plane's geometry rules every ordinary window.
void FollowXPlaneGeometry(LayerState& state) {
    const float scale = state.framebufferScale;
    for (const auto& entry : state.records) {
        WindowRecord& record = *entry;
        if (record.popup) continue;
        const char* name = record.name.c_str();
        if (XPLMWindowIsPoppedOut(record.window)) {
            Rect os;
            XPLMGetWindowGeometryOS(record.window, &os.left, &os.top, &os.right, &os.bottom);
            ImGui::SetWindowPos(name, ImVec2(0.0f, 0.0f), ImGuiCond_Always);
            ImGui::SetWindowSize(name, ImVec2(os.width() / scale, os.height() / scale),
                                 ImGuiCond_Always);
            continue;
        }
        const Rect geometry = WindowGeometry(record.window);
        const bool changed = record.observedValid && !(geometry == record.observed);
        record.observed = geometry;
        record.observedValid = true;
        if (changed) CorrectCrossMonitorDrag(record, geometry);
        const Rect now = WindowGeometry(record.window);
        ImGui::SetWindowPos(name, ImVec2(float(now.left - state.screen.left), float(state.screen.top - now.top)),
                            ImGuiCond_Always);
        ImGui::SetWindowSize(name, ImVec2(float(now.width()), float(now.height())), ImGuiCond_Always);
    }
}

// Windows the user closed with X-Plane's close box: the owner hears of it once and
// the X-Plane window goes. Their names are kept for this frame's mirror pass.
void SweepClosedWindows(LayerState& state) {
    state.closedThisFrame.clear();
    auto& records = state.records;
    for (std::size_t i = 0; i < records.size();) {
        WindowRecord& record = *records[i];
        if (XPLMGetWindowIsVisible(record.window)) {
            ++i;
            continue;
        }
        if (state.windowClosedHook != nullptr) state.windowClosedHook(record.name.c_str());
        XPLMDestroyWindow(record.window);
        state.closedThisFrame.push_back(std::move(record.name));
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool ClosedThisFrame(const LayerState& state, const char* name) {
    return std::find(state.closedThisFrame.begin(), state.closedThisFrame.end(), name) != state.closedThisFrame.end();
}

std::string PopupParentName(const ImGuiWindow& popup) {
    const ImGuiWindow* opener = popup.ParentWindowInBeginStack;
    if (opener == nullptr || opener->RootWindow == nullptr) return {};
    return opener->RootWindow->Name;
}

// A popup's X-Plane window is ImGui's popup rectangle grown by a margin, sent to
// X-Plane only when it changes.
void PlacePopup(const LayerState& state, WindowRecord& record, const ImGuiWindow& popup) {
    const int px = static_cast<int>(popup.Pos.x);
    const int py = static_cast<int>(popup.Pos.y);
    const int sx = static_cast<int>(popup.Size.x);
    const int sy = static_cast<int>(popup.Size.y);
    const int x0 = state.screen.left + px;
    Rect r;
    r.left = x0 - kPopupMargin;
    r.bottom = state.screen.top - py - sy - kPopupMargin;
    r.right = std::max(x0 + sx + kPopupMargin, r.left + 1);
    r.top = std::max(state.screen.top - py + kPopupMargin, r.bottom + 1);
    if (!RectOverlapsMonitor(r)) return;
    if (record.setValid && record.set == r) return;
    XPLMSetWindowGeometry(record.window, r.left, r.top, r.right, r.bottom);
    record.set = r;
    record.setValid = true;
}

// One X-Plane window per top-level ImGui window and open popup that was active in the
// previous frame. A window the owner no longer draws gets no new X-Plane window.
void MirrorImGuiWindows(LayerState& state) {
    for (const auto& record : state.records) record->seen = false;
    for (ImGuiWindow* window : GImGui->Windows) {
        if (!window->WasActive || (window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip))) {
            continue;
        }
        const bool popup = (window->Flags & ImGuiWindowFlags_Popup) != 0;
        WindowRecord* record = FindRecord(window->Name);
        if (record == nullptr) {
            if (!window->Active || ClosedThisFrame(state, window->Name)) continue;
            auto made = std::make_unique<WindowRecord>();
            made->name = window->Name;
            made->popup = popup;
            if (popup) made->parentName = PopupParentName(*window);
            made->window = CreateMirrorWindow(*window, *made);
            record = made.get();
            state.records.push_back(std::move(made));
        }
        record->seen = true;
        if (popup) PlacePopup(state, *record, *window);
    }
}

// Records whose ImGui window was not active in the previous frame lose their X-Plane
// window; a closing popup hands the front back to the window it came from.
void DestroyUnseenWindows(LayerState& state) {
    auto& records = state.records;
    for (std::size_t i = 0; i < records.size();) {
        WindowRecord& record = *records[i];
        if (record.seen) {
            ++i;
            continue;
        }
        XPLMDestroyWindow(record.window);
        WindowRecord* parent = nullptr;
        if (record.popup && !record.parentName.empty()) {
            for (const auto& other : records) {
                if (other.get() != &record && other->name == record.parentName) parent = other.get();
            }
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        if (parent != nullptr && XPLMGetWindowIsVisible(parent->window)) XPLMBringWindowToFront(parent->window);
    }
}

// Whether this frame can show anything: a mirrored window or popup still exists, or a draw
// callback would run. Without either, ImGui would only build its fallback window and scan
// its keys, and no input can arrive (X-Plane hands input only to our windows), so the
// frame is left out. A window just hidden keeps the frames going until ImGui has let go of
// it and its X-Plane window is gone, so nothing differs when it is shown again.
bool FrameCanShowAnything(const LayerState& state) {
    if (!state.records.empty()) return true;
    return std::any_of(state.drawCallbacks.begin(), state.drawCallbacks.end(), RunsThisFrame);
}

}  // namespace

XPLMWindowID CreateMirrorWindow(const ImGuiWindow& window, WindowRecord& record) {
    auto& state = State();
    const int sx = static_cast<int>(window.Size.x);
    const int sy = static_cast<int>(window.Size.y);
    Rect r;
    r.left = state.screen.left + static_cast<int>(window.Pos.x);
    r.top = state.screen.top - static_cast<int>(window.Pos.y);
    r.right = r.left + sx;
    r.bottom = r.top - sy;
    if (!RectOverlapsMonitor(r)) {
        const auto& monitors = state.globalMonitors.monitors();
        if (!monitors.empty()) {
            r.left = monitors.front().bounds.left + kOffMonitorInset;
            r.top = monitors.front().bounds.top - kOffMonitorInset;
            r.right = r.left + sx;
            r.bottom = r.top - sy;
        }
    }

    XPLMCreateWindow_t params{};
    params.structSize = sizeof(params);
    params.left = r.left;
    params.top = r.top;
    params.right = r.right;
    params.bottom = r.bottom;
    params.visible = 1;
    params.drawWindowFunc = kGuardedWindowCallbacks.draw;
    params.handleMouseClickFunc = kGuardedWindowCallbacks.click;
    params.handleKeyFunc = kGuardedWindowCallbacks.key;
    params.handleCursorFunc = kGuardedWindowCallbacks.cursor;
    params.handleMouseWheelFunc = kGuardedWindowCallbacks.wheel;
    params.refcon = &record;
    params.decorateAsFloatingWindow =
        record.popup ? xplm_WindowDecorationNone : xplm_WindowDecorationRoundRectangle;
    params.layer = xplm_WindowLayerFloatingWindows;
    params.handleRightClickFunc = kGuardedWindowCallbacks.rightClick;
    XPLMWindowID id = XPLMCreateWindowEx(&params);

    XPLMSetWindowPositioningMode(id, xplm_WindowPositionFree, -1);
    if (!record.popup) {
        XPLMSetWindowTitle(id, window.Name);
        XPLMSetWindowResizingLimits(id, 100, 60, 4000, 4000);
    }
    return id;
}

bool GiveBackKeyboardFocus() {
    for (const auto& record : State().records) {
        if (record->window == nullptr || !XPLMHasKeyboardFocus(record->window)) continue;
        XPLMTakeKeyboardFocus(nullptr);
        ImGuiIO& io = ImGui::GetIO();
        io.ClearInputKeys();
        io.ClearEventsQueue();
        ImGui::SetWindowFocus(nullptr);
        return true;
    }
    return false;
}

void ReleaseKeyboardFocus() { GiveBackKeyboardFocus(); }

float OnFlightLoop(float, float, int, void*) {
    auto& state = State();
    if (!FrameCanShowAnything(state)) return -1.0f;
    ImGui_ImplOpenGL3_NewFrame();

    XPLMGetScreenBoundsGlobal(&state.screen.left, &state.screen.top, &state.screen.right, &state.screen.bottom);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(state.screen.width()), float(state.screen.height()));
    io.DisplayFramebufferScale = ImVec2(state.framebufferScale, state.framebufferScale);
    ForgetMouseOutsideWindows(state);

    ImGui::NewFrame();
    FollowXPlaneGeometry(state);
    RunDrawCallbacks();
    ImGui::Render();
    SaveIniSettingsWhenWanted();

    SweepClosedWindows(state);
    MirrorImGuiWindows(state);
    DestroyUnseenWindows(state);

    const bool overImGui =
        io.WantCaptureMouse ||
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByPopup);
    if (!overImGui) GiveBackKeyboardFocus();
    return -1.0f;
}

}  // namespace XPlaneImGui
