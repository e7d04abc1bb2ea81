// The five entry points X-Plane calls, the fixed order in which start-up builds the plug-in
// and shut-down takes it apart, the frame's flight loop, the configuration commands and the
// plug-in menu. Everything here runs on X-Plane's main thread.
#include "CallbackGuard.h"
#include "ConfigurationCommands.h"
#include "FlightLoop.h"
#include "ImGuiStart.h"
#include "PluginIdentity.h"
#include "PluginMenu.h"
#include "PluginPaths.h"
#include "StartupRollback.h"
#include "TCASStatusWindow.h"
#include "TCASTraffic.h"
#include "XPlaneImGui.h"
#include "log/Log.h"

#include "XPLMDefs.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"

#include "XPMPMultiplayer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

namespace {

// Declared in the reverse order of their destruction at unload: what start-up built last
// goes first, as in XPluginStop.
TCASTraffic TrafficEngine;
std::optional<TCASStatusWindow> StatusWindow;
std::optional<PluginMenu> ConfigMenu;
int ConfigMenuItem = -1;
std::optional<ConfigurationCommands> ConfigCommands;
std::optional<FlightLoop> FrameFlightLoop;
// The window was opened on its General page for want of CSL models.
bool NoModelPageShown = false;
// The visibility the menu item's text last showed; set when the item is made, so a change
// before the first frame shows too.
bool LastWindowVisible = false;

constexpr std::size_t kXPlaneBufferSize = 256;

void CopyToXPlaneBuffer(char* out, std::string_view text)
{
    if (!out)
        return;
    const std::size_t count = std::min(text.size(), kXPlaneBufferSize - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

void EnableFeatureIfAvailable(const char* feature)
{
    if (XPLMHasFeature(feature))
        XPLMEnableFeature(feature, 1);
}

constexpr float kNextFrame = -1.0f;

const char* ConfigMenuItemText(bool windowVisible)
{
    return windowVisible ? "Hide Configuration" : "Show Configuration";
}

bool WindowVisible()
{
    return StatusWindow && StatusWindow->isVisible();
}

void UpdateWindowAndMenu()
{
    if (StatusWindow) {
        // Opens once while no model is installed, and again only after models came and went.
        if (XPMPGetNumberOfInstalledModels() > 0) {
            NoModelPageShown = false;
        } else if (!NoModelPageShown) {
            StatusWindow->showGeneralPage();
            NoModelPageShown = true;
        }
    }

    // The menu item's text follows every change of visibility, whatever caused it.
    const bool visible = WindowVisible();
    if (ConfigMenu && StatusWindow && ConfigMenuItem >= 0 && visible != LastWindowVisible) {
        ConfigMenu->setItemName(ConfigMenuItem, ConfigMenuItemText(visible));
        LastWindowVisible = visible;
    }
}

float PluginFlightLoop(float, float, int, void*)
{
    GuardCallback("flight loop", [] { TrafficEngine.update(); });
    GuardCallback("flight loop (window)", [] { UpdateWindowAndMenu(); });
    return kNextFrame;
}

void ActOnWindow(ConfigurationAction action)
{
    if (!StatusWindow)
        return;
    switch (action) {
    case ConfigurationAction::Show:
        StatusWindow->show();
        break;
    case ConfigurationAction::Hide:
        StatusWindow->hide();
        break;
    case ConfigurationAction::Toggle:
        StatusWindow->toggle();
        break;
    }
}

// The start-up steps that must all succeed. A failure logs the error, undoes what the
// block and the steps before it built, and the plug-in does not start.
bool RunGuardedStartup(StartupRollback& rollback)
{
    try {
        // The engine, XPMP2 and the status window start here, in this order: the window
        // binds the engine's published datarefs by name.
        rollback.add([] {
            TrafficEngine.shutdown();
            TrafficEngine.destroyDataRefs();
        });
        TrafficEngine.init();
        TrafficEngine.initXPMP2(PluginFolder() + "Resources");
        // Undone before the layer's shutdown, which would drop its draw callback first; no
        // frame runs in between, so the layer never calls it.
        rollback.add([] { StatusWindow.reset(); });
        StatusWindow.reset();
        StatusWindow.emplace();
        return true;
    } catch (const std::exception& error) {
        spdlog::error("{}: failed to initialize: {}", kPluginName, error.what());
        rollback.undoAll();
        return false;
    }
}

void SetUpMenu()
{
    ConfigMenu.reset();
    try {
        ConfigMenu.emplace(kPluginName);
        LastWindowVisible = WindowVisible();
        ConfigMenuItem = ConfigMenu->addItem(ConfigMenuItemText(LastWindowVisible), [] {
            if (StatusWindow)
                StatusWindow->toggle();
        });
    } catch (const std::exception& error) {
        ConfigMenu.reset();
        spdlog::warn("{}: failed to create Plugins menu: {}", kPluginName, error.what());
    }
}

// Everything start-up builds, in order. Whatever throws (a runtime error of the guarded
// block is logged there; anything else by the callback guard) leaves the rollback to undo.
int StartPlugin(char* outName, char* outSignature, char* outDescription, StartupRollback& rollback)
{
    CopyToXPlaneBuffer(outName, kPluginName);
    CopyToXPlaneBuffer(outSignature, kPluginSignature);
    CopyToXPlaneBuffer(outDescription, kPluginDescription);

    // Before anything asks X-Plane for a path.
    EnableFeatureIfAvailable("XPLM_USE_NATIVE_PATHS");
    EnableFeatureIfAvailable("XPLM_USE_NATIVE_WIDGET_WINDOWS");

    InitLogging(kPluginName);
    spdlog::info("{} starting up", kPluginName);

    NoModelPageShown = false;
    // The layer owns a flight loop and X-Plane windows: a failed start removes them again.
    rollback.add([] { XPlaneImGui::Shutdown(); });
    StartImGuiLayer();

    if (!RunGuardedStartup(rollback))
        return 0;

    rollback.add([] { ConfigMenu.reset(); });
    SetUpMenu();
    rollback.add([] { ConfigCommands.reset(); });
    ConfigCommands.emplace(&ActOnWindow);
    rollback.add([] { FrameFlightLoop.reset(); });
    FrameFlightLoop.emplace(xplm_FlightLoop_Phase_AfterFlightModel, &PluginFlightLoop, nullptr);
    FrameFlightLoop->schedule(kNextFrame, true);
    rollback.commit();
    return 1;
}

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription)
{
    StartupRollback rollback;
    const int started = GuardCallback("XPluginStart", 0, [&] {
        return StartPlugin(outName, outSignature, outDescription, rollback);
    });
    if (!started) {
        // X-Plane unloads a plug-in that did not start without calling XPluginStop.
        GuardCallback("XPluginStart (rollback)", [&] { rollback.undoAll(); });
        GuardCallback("XPluginStart (logging)", [] { ShutdownLogging(); });
    }
    return started;
}

PLUGIN_API void XPluginStop()
{
    // Each step on its own: one that fails must not leave the later ones' registrations
    // behind in a library X-Plane is about to unload.
    GuardCallback("XPluginStop (flight loop)", [] { FrameFlightLoop.reset(); });
    GuardCallback("XPluginStop (commands)", [] { ConfigCommands.reset(); });
    GuardCallback("XPluginStop (menu)", [] { ConfigMenu.reset(); });
    // The layer drops the window's draw callback and closed-window hook before it goes.
    GuardCallback("XPluginStop (ImGui layer)", [] { XPlaneImGui::Shutdown(); });
    GuardCallback("XPluginStop (status window)", [] { StatusWindow.reset(); });
    GuardCallback("XPluginStop (settings)", [] { TrafficEngine.saveConfig(); });
    GuardCallback("XPluginStop (engine)", [] { TrafficEngine.shutdown(); });
    GuardCallback("XPluginStop (datarefs)", [] { TrafficEngine.destroyDataRefs(); });
    GuardCallback("XPluginStop", [] { spdlog::info("{} shutting down", kPluginName); });
    GuardCallback("XPluginStop (logging)", [] { ShutdownLogging(); });
}

PLUGIN_API int XPluginEnable()
{
    GuardCallback("XPluginEnable", [] { spdlog::info("{} enabled", kPluginName); });
    return 1;
}

PLUGIN_API void XPluginDisable()
{
    GuardCallback("XPluginDisable", [] {
        spdlog::info("{} disabled", kPluginName);
        TrafficEngine.saveConfig();
        TrafficEngine.releaseTcasControl();
    });
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID from, int message, void*)
{
    GuardCallback("XPluginReceiveMessage", [&] {
        switch (message) {
        case XPLM_MSG_AIRPORT_LOADED:
            TrafficEngine.removeAllTraffic();
            break;
        case XPLM_MSG_RELEASE_PLANES:
            // The sender is the plug-in that wants the AI aircraft.
            TrafficEngine.yieldTcasControl(from);
            break;
        default:
            break;
        }
    });
}
