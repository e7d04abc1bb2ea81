// X-Plane's mouse, wheel, key and cursor callbacks of the mirrored windows, turned into
// ImGui input; also when a layer window takes X-Plane's keyboard focus.
#include "KeyTable.h"
#include "LayerState.h"
#include "desktop/SystemCursor.h"

#include "log/Log.h"

#include "imgui.h"

#include <cstdio>
#include <string>

namespace XPlaneImGui {

namespace {

// X-Plane's event position in ImGui's coordinates: the desktop from its top-left corner
// with y down, or a popped-out window's own corner.
void SetMousePosition(XPLMWindowID window, int x, int y) {
    ImGuiIO& io = ImGui::GetIO();
    if (XPLMWindowIsPoppedOut(window)) {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        XPLMGetWindowGeometry(window, &left, &top, &right, &bottom);
        io.MousePos = ImVec2(float(x - left), float(top - y));
    } else {
        const ScreenBounds& screen = State().screen;
        io.MousePos = ImVec2(float(x - screen.left), float(screen.top - y));
    }
}

void LogKeyEvent(XPLMWindowID window, unsigned virtualKey, int losingFocus, bool wantKeyboard) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "DIAG HandleKeyEvent: poppedOut=%d virtual_key=%u losing_focus=%d hasKeyboardFocus=%d "
                  "WantCaptureKeyboard=%d",
                  XPLMWindowIsPoppedOut(window), virtualKey, losingFocus, XPLMHasKeyboardFocus(window),
                  wantKeyboard ? 1 : 0);
    LogInfo(line);
}

// X-Plane reports the modifiers only as flags of other keys. ImGui derives its own
// modifier state from modifier key events, so they are sent as such: pressed with the
// key, and let go after its release (the next key event tells them again).
void SendModifiers(ImGuiIO& io, XPLMKeyFlags flags) {
    io.KeyCtrl = (flags & xplm_ControlFlag) != 0;
    io.KeyShift = (flags & xplm_ShiftFlag) != 0;
    io.KeyAlt = (flags & xplm_OptionAltFlag) != 0;
    io.AddKeyEvent(ImGuiMod_Ctrl, io.KeyCtrl);
    io.AddKeyEvent(ImGuiMod_Shift, io.KeyShift);
    io.AddKeyEvent(ImGuiMod_Alt, io.KeyAlt);
}

void ReleaseModifiers(ImGuiIO& io) {
    io.AddKeyEvent(ImGuiMod_Ctrl, false);
    io.AddKeyEvent(ImGuiMod_Shift, false);
    io.AddKeyEvent(ImGuiMod_Alt, false);
}

// X-Plane's characters are single bytes; those above 127 are taken as Latin-1.
unsigned CodePoint(char key) { return static_cast<unsigned char>(key); }

}  // namespace

int OnMouseClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void*) {
    SetMousePosition(window, x, y);
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureMouse) {
        if (XPLMHasKeyboardFocus(window)) {
            XPLMTakeKeyboardFocus(nullptr);
            io.ClearInputKeys();
            io.ClearEventsQueue();
            io.ClearInputMouse();
        }
        ImGui::SetWindowFocus(nullptr);
        return 0;
    }
    switch (status) {
        case xplm_MouseDown:
            io.MouseDown[0] = true;
            XPLMBringWindowToFront(window);
            if (!XPLMHasKeyboardFocus(window)) XPLMTakeKeyboardFocus(window);
            break;
        case xplm_MouseDrag:
            io.MouseDown[0] = true;
            break;
        case xplm_MouseUp:
            io.MouseDown[0] = false;
            break;
        default:
            break;
    }
    return 1;
}

int OnRightClick(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void*) {
    SetMousePosition(window, x, y);
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureMouse) return 0;
    if (status == xplm_MouseDown || status == xplm_MouseDrag) io.MouseDown[1] = true;
    if (status == xplm_MouseUp) io.MouseDown[1] = false;
    return 1;
}

// The wheel axis is not looked at: horizontal clicks scroll vertically too.
int OnMouseWheel(XPLMWindowID, int, int, int, int clicks, void*) {
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureMouse) return 0;
    io.MouseWheel += static_cast<float>(clicks);
    return 1;
}

XPLMCursorStatus OnCursor(XPLMWindowID window, int x, int y, void*) {
    SetMousePosition(window, x, y);
    if (!ImGui::GetIO().WantCaptureMouse) return xplm_CursorDefault;
    ShowSystemCursor(ImGui::GetMouseCursor());
    return xplm_CursorCustom;
}

void OnKey(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey, void*, int losingFocus) {
    ImGuiIO& io = ImGui::GetIO();
    const auto code = static_cast<unsigned char>(virtualKey);
    LogKeyEvent(window, code, losingFocus, io.WantCaptureKeyboard);
    if (!io.WantCaptureKeyboard) return;

    SendModifiers(io, flags);
    const bool down = (flags & xplm_UpFlag) == 0;
    const ImGuiKey imKey = ImGuiKeyForVirtualKey(code);
    if (imKey != ImGuiKey_None) {
        io.AddKeyEvent(imKey, down);
        if (State().keyHook != nullptr) State().keyHook(imKey, down, static_cast<signed char>(key), io);
    } else if (code != 0) {
        LogWarn("Unrecognized virtual key: " + std::to_string(code));
    }

    // Return and Backspace arrive as a second key event, never as characters.
    if (code == XPLM_VK_RETURN) {
        io.AddKeyEvent(ImGuiKey_Enter, down);
    } else if (code == XPLM_VK_BACK) {
        io.AddKeyEvent(ImGuiKey_Backspace, down);
    } else if (down) {
        io.AddInputCharacter(CodePoint(key));
    }
    if (!down) ReleaseModifiers(io);
}

}  // namespace XPlaneImGui
