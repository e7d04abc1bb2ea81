#pragma once
// Where a folder browser's controls are, worked out from ImGui's style and windows as the
// browser lays them out (ImGui coordinates, centres), so a test can aim at them. Names:
// path<i> (one per element of the current directory, "/" first), edit, refresh, new,
// row<i> (the first rows of the list, in view), typed (the typed-name field), ok, cancel, and while the new-folder popup
// is open newname and newok. Empty while the browser is not shown.
#include "BrowserPopup.h"

#include "imgui.h"

struct ImGuiWindow;

#include <map>
#include <string>

namespace ui_test {

std::map<std::string, ImVec2> BrowserLayout(const BrowserPopup& browser, int rows = 12);

// The browser's popup window: found by its label when modal; a modeless popup has a name of
// ImGui's own, so it is taken as the first popup open (the browser, in these tests).
const ImGuiWindow* BrowserWindow(const BrowserPopup& browser);

}  // namespace ui_test
