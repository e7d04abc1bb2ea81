// Widgets in the layer's look: light input fields, check boxes whose frame follows their
// value, and sliders drawn as a thin rounded track under the grab.
#include "Style.h"
#include "XPlaneImGui.h"

#include "imgui.h"

#include <cstdio>
#include <string_view>

namespace XPlaneImGui {

namespace {

// Must equal the number of pushes in PushLightFieldColors, or ImGui's colour stack is left
// unbalanced.
constexpr int kLightFieldColours = 7;

// "##" + label, so the widget shows no text of its own; kept on the stack, as widgets
// run every frame.
class HiddenLabel {
public:
    // Labels are cut after 253 characters, which with the \"##\" and the terminator fill the
    // buffer. Longer labels that differ only beyond that point would share one ImGui ID.
    explicit HiddenLabel(const char* label) { std::snprintf(buffer_, sizeof buffer_, "##%s", label); }
    const char* c_str() const { return buffer_; }

private:
    char buffer_[256];
};

// The text before the first "##" of a label, shown to the right of the field.
void TrailingLabel(const char* label) {
    // Without \"##\" the search returns npos and the whole label is shown. \"Speed##2\" shows
    // \"Speed\", and \"##speed\" shows nothing.
    const std::string_view text(label);
    const std::string_view shown = text.substr(0, text.find("##"));
    if (shown.empty()) return;
    ImGui::SameLine(0.0f);
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
}

// Runs an ImGui input under the light colours and a hidden label, then writes the visible label
// itself. When a label is shown it becomes the last item, so an IsItemHovered after the call asks
// about the label, not the field.
template <typename Widget>
bool LightField(const char* label, Widget widget) {
    PushLightFieldColors();
    const HiddenLabel hidden(label);
    const bool result = widget(hidden.c_str());
    // Popped before the label is drawn, which would otherwise take the field's dark text colour on
    // the window's dark background.
    ImGui::PopStyleColor(kLightFieldColours);
    TrailingLabel(label);
    return result;
}

// Hides the slider's own frame, which would otherwise cover the track drawn before it. The caller
// must pop three colours.
void PushTransparentFrame() {
    const ImVec4 clear(0.0f, 0.0f, 0.0f, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, clear);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, clear);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, clear);
}

}  // namespace

bool StyledCheckbox(const char* label, bool* value) {
    const ImVec4 header = ImGui::GetStyle().Colors[ImGuiCol_Header];
    // Read before Checkbox can flip the value, so on the frame of the click the box keeps its
    // earlier frame colours.
    const bool on = *value;
    ImGui::PushStyleColor(ImGuiCol_FrameBg, on ? header : Palette::kLightField);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, on ? Palette::kLightAccent : Palette::kLightFieldHovered);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, on ? header : Palette::kLightFieldHovered);
    const bool changed = ImGui::Checkbox(label, value);
    ImGui::PopStyleColor(3);
    return changed;
}

// Leaves seven colours pushed, and whoever calls it must pop them all. The button colours are for
// the step buttons of the number fields.
void PushLightFieldColors() {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, Palette::kLightField);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, Palette::kLightFieldHovered);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.08f, 0.08f, 0.09f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.86f, 0.86f, 0.87f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Palette::kLightField);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, Palette::kLightFieldHovered);
}

bool StyledInputText(const char* label, char* buffer, std::size_t bufferSize, ImGuiInputTextFlags flags) {
    return LightField(label, [&](const char* id) { return ImGui::InputText(id, buffer, bufferSize, flags); });
}

bool StyledInputFloat(const char* label, float* value, float step, float stepFast, const char* format,
                      ImGuiInputTextFlags flags) {
    // ImGui shows the plus and minus buttons only for a step above zero.
    return LightField(label,
                      [&](const char* id) { return ImGui::InputFloat(id, value, step, stepFast, format, flags); });
}

bool StyledInputInt(const char* label, int* value, int step, int stepFast, ImGuiInputTextFlags flags) {
    return LightField(label, [&](const char* id) { return ImGui::InputInt(id, value, step, stepFast, flags); });
}

bool StyledSliderFloat(const char* label, float* value, float minimum, float maximum, const char* format,
                       ImGuiSliderFlags flags) {
    // Taken before SliderFloat moves the cursor on. With the position at y = 100 and a frame 26 px
    // high, the centre is 113 and the track runs from 111 to 115.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float centre = at.y + ImGui::GetFrameHeight() * 0.5f;
    // The width SliderFloat will use for itself, so track and slider line up.
    const float width = ImGui::CalcItemWidth();
    // Drawn before the slider in the same draw list, so the grab and the value text lie on top.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, centre - 2.0f), ImVec2(at.x + width, centre + 2.0f),
                                              ImGui::GetColorU32(ImGuiCol_ScrollbarGrab), 2.0f);
    PushTransparentFrame();
    const bool changed = ImGui::SliderFloat(label, value, minimum, maximum, format, flags);
    ImGui::PopStyleColor(3);
    return changed;
}

bool StyledVSliderFloat(const char* label, const ImVec2& size, float* value, float minimum, float maximum,
                        const char* format, ImGuiSliderFlags flags) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The track is 4 px wide in the middle of the given size: at x = 100 with width 40 it runs
    // from 118 to 122, over the full height.
    const float middle = at.x + size.x * 0.5f;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(middle - 2.0f, at.y), ImVec2(middle + 2.0f, at.y + size.y),
                                              ImGui::GetColorU32(ImGuiCol_ScrollbarGrab), 2.0f);
    PushTransparentFrame();
    const bool changed = ImGui::VSliderFloat(label, size, value, minimum, maximum, format, flags);
    ImGui::PopStyleColor(3);
    return changed;
}

}  // namespace XPlaneImGui
