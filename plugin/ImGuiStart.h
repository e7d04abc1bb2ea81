#pragma once
// The ImGui layer as the plug-in starts it: the layer itself, the window fonts from the
// plug-in folder, the atlas built, and Open Sans 16 as ImGui's default font.

void StartImGuiLayer();
