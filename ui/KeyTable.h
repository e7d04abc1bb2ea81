// X-Plane virtual keys to ImGui keys.
#pragma once

#include "imgui.h"

namespace XPlaneImGui {

// ImGuiKey_None for a code without an ImGui key.
ImGuiKey ImGuiKeyForVirtualKey(unsigned char virtualKey);

}  // namespace XPlaneImGui
