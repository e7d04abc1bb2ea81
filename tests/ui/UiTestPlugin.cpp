// A plug-in for the layer's end-to-end tests: the layer started by the frame's own start
// step (five fonts, Open Sans 16 as default), one test window drawn by a draw callback, and
// a log line for everything a test looks for.
#include "ImGuiStart.h"
#include "XPlaneImGui.h"

#include "log/Log.h"

#include "XPLMDefs.h"

#include "imgui.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kWindowName = "Selvara Test";

bool WindowShown = true;
int Presses = 0;
char Text[64] = "";

void DrawTestWindow() {
    ImGui::SetNextWindowPos(ImVec2(100.0f, 80.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(kWindowName);
    // Fixed places, so that a scenario can aim at them: ImGui (120, 140) and (120, 200)
    // with the window at (100, 80).
    ImGui::SetCursorPos(ImVec2(20.0f, 60.0f));
    if (ImGui::Button("Press", ImVec2(120.0f, 40.0f))) LogInfo("UiTest: pressed " + std::to_string(++Presses));
    ImGui::SetCursorPos(ImVec2(20.0f, 120.0f));
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::InputText("##text", Text, sizeof Text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        LogInfo(std::string("UiTest: text '") + Text + "'");
    }
    ImGui::End();
}

void OnWindowClosed(const char* name) {
    LogInfo(std::string("UiTest: closed ") + name);
    if (std::strcmp(name, kWindowName) == 0) WindowShown = false;
}

void OnKey(ImGuiKey key, bool down, int character, ImGuiIO&) {
    LogInfo(std::string("UiTest: key ") + ImGui::GetKeyName(key) + (down ? " down " : " up ") + std::to_string(character));
}

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::snprintf(outName, 256, "Selvara UI Test");
    std::snprintf(outSignature, 256, "org.selvara.test.ui");
    std::snprintf(outDescription, 256, "The ImGui layer with one test window.");
    InitLogging("SelvaraUiTest");
    StartImGuiLayer();
    XPlaneImGui::AddDrawCallback({DrawTestWindow, &WindowShown, XPlaneImGui::DrawCallbackIdCounter++});
    XPlaneImGui::SetWindowClosedHook(OnWindowClosed);
    XPlaneImGui::SetKeyHook(OnKey);
    return 1;
}

PLUGIN_API void XPluginStop() {
    XPlaneImGui::Shutdown();
    LogInfo("UiTest: stopped");
    ShutdownLogging();
}

PLUGIN_API int XPluginEnable() { return 1; }
PLUGIN_API void XPluginDisable() {}
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
