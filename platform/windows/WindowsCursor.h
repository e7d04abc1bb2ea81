// ImGui's requested mouse cursor as a Windows system cursor.
#pragma once

#include "imgui.h"

#include <windows.h>

namespace WindowsDesktop {

// The IDC_* resource of the system cursor for ImGui's cursor; the arrow for the cursors
// Windows has no match for in this table (wait, progress, none and unknown values).
LPCSTR SystemCursorFor(ImGuiMouseCursor cursor);

}  // namespace WindowsDesktop
