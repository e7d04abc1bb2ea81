#include "ImGuiStart.h"

#include "XPlaneImGui.h"

#include "imgui.h"

namespace {

// Loaded in this order; paths are relative to the folder that holds the plug-in library,
// so they climb into the plug-in folder. The first is ImGui's default font.
struct FontFile {
    const char* name;
    const char* path;
    float size;
};
constexpr FontFile kFonts[] = {
    {"OpenSansRegular-16", "../fonts/open-sans/OpenSans-Regular.ttf", 16.0f},
    {"OpenSansRegular-20", "../fonts/open-sans/OpenSans-Regular.ttf", 20.0f},
    {"OpenSansBold-18", "../fonts/open-sans/OpenSans-Bold.ttf", 18.0f},
    {"DroidSansMono-16", "../fonts/droid-sans-mono/DroidSansMono.ttf", 16.0f},
    {"DroidSansMono-20", "../fonts/droid-sans-mono/DroidSansMono.ttf", 20.0f},
};

}  // namespace

void StartImGuiLayer()
{
    XPlaneImGui::Init();
    for (const FontFile& font : kFonts)
        XPlaneImGui::LoadFont(font.name, font.path, font.size);
    XPlaneImGui::BuildFonts();
    ImGui::GetIO().FontDefault = XPlaneImGui::GetFont(kFonts[0].name);
}
