// The layer's look: ImGui's dark theme with our metrics and a dark grey palette with one
// blue accent.
#pragma once

#include "imgui.h"

namespace XPlaneImGui {

void ApplyStyle(ImGuiStyle& style);

// Colours the widgets reuse.
namespace Palette {
inline constexpr ImVec4 kAccent(0.114f, 0.553f, 0.855f, 1.0f);
inline constexpr ImVec4 kLightAccent(0.231f, 0.635f, 0.886f, 1.0f);
inline constexpr ImVec4 kLightField(0.94f, 0.94f, 0.95f, 1.0f);
inline constexpr ImVec4 kLightFieldHovered(0.99f, 0.99f, 1.0f, 1.0f);
}  // namespace Palette

}  // namespace XPlaneImGui
