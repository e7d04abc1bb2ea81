// A plug-in for the folder browser's end-to-end tests: one window that owns a browser and
// opens it again half a second after it closes, with a log line for everything a test looks
// for: the listing, the status text, each choice or cancel, and where the browser's rows and
// buttons are on the desktop (global units), so a test can aim at them.
//
// <X-Plane folder>/browser-test.txt sets it up: the flags (decimal) on the first line, the
// start folder on the second, type filters on the third (blank-separated, optional); "quiet"
// on the fourth leaves out the per-frame logging work, for the bench.
#include "BrowserLayout.h"
#include "BrowserPopup.h"
#include "ImGuiStart.h"
#include "XPlaneImGui.h"

#include "log/Log.h"

#include "XPLMDefs.h"
#include "XPLMDisplay.h"
#include "XPLMUtilities.h"

#include "imgui.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kReopenFrames = 30;

std::unique_ptr<BrowserPopup> Browser;
int FramesClosed = 0;
bool WasOpen = false;
std::string LastListing;
std::string LastStatus;
std::string LastLayout;
bool Quiet = false;

std::string Global(const ImVec2& p)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    XPLMGetScreenBoundsGlobal(&left, &top, &right, &bottom);
    return std::to_string(left + static_cast<int>(p.x)) + " " + std::to_string(top - static_cast<int>(p.y));
}

// Each control's place on the desktop, one line each.
std::string Layout()
{
    std::string lines;
    for (const auto& [name, at] : ui_test::BrowserLayout(*Browser)) lines += "BrowserTest: at " + name + " " + Global(at) + "\n";
    return lines;
}

void LogChanges()
{
    std::string listing = "BrowserTest: listing " + Browser->currentDirectory().string() + " :";
    for (const auto& entry : Browser->entries()) {
        if (Browser->isListed(entry)) listing += " " + entry.label;
    }
    if (Browser->entries().size() > 20) listing = "BrowserTest: listing " + Browser->currentDirectory().string() +
                                                  " : " + std::to_string(Browser->entries().size()) + " entries";
    if (listing != LastListing) LogInfo(LastListing = listing);
    if (Browser->statusText() != LastStatus) LogInfo("BrowserTest: status '" + (LastStatus = Browser->statusText()) + "'");
    const std::string layout = Layout();
    if (!layout.empty() && layout != LastLayout) {
        LastLayout = layout;
        std::istringstream lines(layout);
        for (std::string line; std::getline(lines, line);) LogInfo(line);
    }
}

void DrawBrowserWindow()
{
    ImGui::SetNextWindowPos(ImVec2(100.0f, 80.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300.0f, 120.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Browser Test");
    ImGui::TextUnformatted("the browser's owner");
    if (!Browser->isShown() && ++FramesClosed >= kReopenFrames) {
        FramesClosed = 0;
        Browser->open();
        LogInfo("BrowserTest: opened");
    }
    Browser->display();
    if (Browser->hasChoice()) {
        LogInfo("BrowserTest: choice " + Browser->choice().string());
        Browser->clearChoice();
        WasOpen = false;
    } else if (WasOpen && !Browser->isShown()) {
        LogInfo("BrowserTest: closed without a choice");
        WasOpen = false;
    }
    if (Browser->isShown()) {
        WasOpen = true;
        FramesClosed = 0;
    }
    if (!Quiet) LogChanges();
    ImGui::End();
}

bool Shown = true;

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription)
{
    std::snprintf(outName, 256, "Selvara Browser Test");
    std::snprintf(outSignature, 256, "org.selvara.test.browser");
    std::snprintf(outDescription, 256, "A window that owns a folder browser.");
    InitLogging("SelvaraBrowserTest");
    std::array<char, 1024> system{};
    XPLMGetSystemPath(system.data());
    std::ifstream setup(std::string(system.data()) + "browser-test.txt");
    int flags = BrowserPopup::PickFolders | BrowserPopup::EscapeCloses | BrowserPopup::NewFolderButton;
    std::string start;
    std::string filters;
    if (setup >> flags) {
        std::getline(setup, start);
        std::getline(setup, start);
        std::getline(setup, filters);
        std::string mode;
        std::getline(setup, mode);
        Quiet = mode == "quiet";
    }
    Browser = std::make_unique<BrowserPopup>(flags, start);
    Browser->setTitle("Select a folder containing CSL model packages");
    std::istringstream words(filters);
    std::vector<std::string> list;
    for (std::string word; words >> word;) list.push_back(word);
    Browser->setTypeFilters(list);
    StartImGuiLayer();
    XPlaneImGui::AddDrawCallback({DrawBrowserWindow, &Shown, XPlaneImGui::DrawCallbackIdCounter++});
    return 1;
}

PLUGIN_API void XPluginStop()
{
    XPlaneImGui::Shutdown();
    Browser.reset();
    ShutdownLogging();
}

PLUGIN_API int XPluginEnable() { return 1; }
PLUGIN_API void XPluginDisable() {}
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
