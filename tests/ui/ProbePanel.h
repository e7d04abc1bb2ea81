// A test window drawn by a draw callback: a button, a text field, a combo box and a
// scrolling list, whose places it records every frame.
#pragma once

#include "xplm/WindowsDisplay.h"

#include "imgui.h"

#include <string>

namespace ui_test {

struct ImBox {
    ImVec2 min;
    ImVec2 max;
};

class ProbePanel {
public:
    static constexpr const char* kName = "Probe";

    void draw();

    bool shown = true;
    ImVec2 pos{100.0f, 80.0f};
    ImVec2 size{400.0f, 300.0f};
    ImGuiWindowFlags flags = 0;
    ImGuiInputTextFlags fieldFlags = 0;

    // What the widgets reported, and where they were last frame (ImGui coordinates).
    int presses = 0;
    int returns = 0;
    char text[64] = "";
    int comboItem = 0;
    bool contextMenuOpen = false;
    float listScroll = 0.0f;
    ImBox window, button, field, combo, list;
    ImVec2 mousePos;
    float fontSize = 0.0f;
    float framebufferScale = 0.0f;
};

// ImGui coordinates (the desktop from its top-left corner, y down) to global units.
struct GlobalPoint {
    int x = 0;
    int y = 0;
};
GlobalPoint ToGlobal(const xpsim::Display& display, ImVec2 p);
GlobalPoint Centre(const xpsim::Display& display, const ImBox& box);

}  // namespace ui_test
