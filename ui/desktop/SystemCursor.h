// The operating system's mouse cursor while ImGui wants the mouse over one of the layer's
// windows. Only the Windows build sets it; the other builds leave the cursor to X-Plane.
#pragma once

#include "imgui.h"

// Sets the system cursor to the shape ImGui asks for, where the build does; runs on
// X-Plane's main thread inside the cursor callback.
void ShowSystemCursor(ImGuiMouseCursor cursor);
