// The layer's look: ImGui's dark theme with our metrics and a dark grey palette with one
// blue accent.
#pragma once

struct ImGuiStyle;

namespace XPlaneImGui {

void ApplyStyle(ImGuiStyle& style);

// Colours the widgets reuse.
namespace Palette {
inline constexpr float kAccent[4] = {0.114f, 0.553f, 0.855f, 1.0f};
inline constexpr float kLightAccent[4] = {0.231f, 0.635f, 0.886f, 1.0f};
inline constexpr float kLightField[4] = {0.94f, 0.94f, 0.95f, 1.0f};
inline constexpr float kLightFieldHovered[4] = {0.99f, 0.99f, 1.0f, 1.0f};
}  // namespace Palette

}  // namespace XPlaneImGui
