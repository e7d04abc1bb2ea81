// Until the Intruder page lands: the page's heading only, so the window links.
#include "TCASStatusWindow.h"

#include "imgui.h"

void TCASStatusWindow::drawIntruderPage(int slot)
{
    ImGui::Text("Intruder %d", slot + 1);
}
