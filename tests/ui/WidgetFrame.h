// A bare ImGui context without X-Plane or a renderer, for the status window's widgets: frames
// run on demand, the mouse is set exactly, and what was drawn is read back from the draw
// lists (the colours of the shapes, the text of one colour).
#pragma once

#include "imgui.h"

#include <functional>
#include <string>

namespace ui_test {

class WidgetFrame {
public:
    static constexpr float kWidth = 800.0f;
    static constexpr float kHeight = 700.0f;

    WidgetFrame();
    ~WidgetFrame();
    WidgetFrame(const WidgetFrame&) = delete;
    WidgetFrame& operator=(const WidgetFrame&) = delete;

    // One frame whose window, filling the display, runs `body`.
    void frame(const std::function<void()>& body);
    void frames(int count, const std::function<void()>& body);

    // The mouse as the next frame sees it.
    void moveMouse(ImVec2 p);
    void pressMouse(bool down);
    // Hover at `from` for a frame, press for a frame, move to `to` for a frame, release.
    void drag(ImVec2 from, ImVec2 to, const std::function<void()>& body);
    // Hover, press, release: one click at `at`.
    void click(ImVec2 at, const std::function<void()>& body);

    // Whether a vertex of the last frame has this packed colour.
    bool drewColour(ImU32 colour) const;
    // The bounds of the last frame's vertices of this packed colour; min above max when none.
    struct Extent {
        ImVec2 min{1e30f, 1e30f};
        ImVec2 max{-1e30f, -1e30f};
        bool empty() const { return min.x > max.x; }
        ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
    };
    Extent extentOf(ImU32 colour) const;
    // The characters drawn in this packed colour in the last frame, in drawing order; spaces,
    // which draw nothing, are not part of it.
    std::string drawnText(ImU32 colour) const;

private:
    ImGuiContext* context_ = nullptr;
};

// A style colour as the widgets pack it.
ImU32 StyleColour(ImGuiCol colour);
// The text without its spaces, as drawnText reads it.
std::string WithoutSpaces(std::string text);

}  // namespace ui_test
