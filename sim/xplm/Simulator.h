// The simulator side of the plug-in API: one process-wide Simulator behind every
// XPLM* function. xpsim drives it frame by frame; in-process tests use it directly.
//
// Test API, in short:
//   auto& sim = xpsim::Simulator::instance();
//   sim.reset();                                  // fresh simulator, clock at 0
//   PluginId p = sim.addTestPlugin("Probe", "org.example.probe");  // started+enabled
//   { auto as = sim.asPlugin(p); XPLMRegisterDataAccessor(...); }  // calls made as p
//   sim.runFrames(10);                            // clock, planes callbacks, commands, loops
//   sim.clickMenuItem({"Plugins", "Selvara", "Show Configuration"});
//   sim.runCommand("quorl/configuration/show", CommandCall::Once);
//   sim.sendMessage(p, XPLM_MSG_AIRPORT_LOADED);  // from the simulator
//   sim.simData().own.latitude = ...;             // the simulator's own datarefs
//   sim.log();                                    // everything XPLMDebugString received
// Plug-ins with entry points (the five XPlugin* functions as pointers) go through
// addPlugin / startPlugin / enablePlugin / disablePlugin / stopPlugin / removePlugin,
// exactly as xpsim loads a .xpl.
#pragma once

#include "Clock.h"
#include "Commands.h"
#include "DataRefs.h"
#include "FlightLoops.h"
#include "Menus.h"
#include "Objects.h"
#include "Planes.h"
#include "Plugins.h"
#include "SimDataRefs.h"
#include "Windows.h"

#include "model/LocalFrame.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

enum class CommandCall { Begin, End, Once };

class Simulator {
public:
    static Simulator& instance();

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Forgets every plug-in (without calling it) and everything registered, republishes
    // the simulator's datarefs and puts the clock back to 0. The root folder, the log sink
    // and the available features go back to their defaults too.
    void reset();

    // X-Plane folder. The default is a folder of this process under the system's temp
    // folder. Setting it creates Resources/plugins and Output/preferences.
    void setRoot(const std::filesystem::path& root);
    const std::filesystem::path& root() const;
    std::filesystem::path prefsPath() const;  // <root>/Output/preferences/X-Plane.prf

    // Log.txt: XPLMDebugString text verbatim, and the simulator's own lines as
    // "xpsim: <text>\n". Without a sink the text is kept in memory for log().
    void setLogSink(std::function<void(std::string_view)> sink);
    void debugString(std::string_view text);
    void logLine(std::string_view text);
    const std::string& log() const;

    // Frames. A frame is advanceClock() and then runFrameCallbacks(): queued
    // planes-available callbacks, continue phases of held commands, flight loops before
    // and after the flight model. xpsim does its own work between the two.
    FrameClock& clock();
    void advanceClock();
    void runFrameCallbacks();
    void runFrame();
    void runFrames(int count);
    void setFlightLoopObserver(FlightLoopObserver* observer);

    // Plug-in lifecycle, each call made as the plug-in. startPlugin returns XPluginStart's
    // result and takes over the name, signature and description it wrote; enablePlugin
    // XPluginEnable's. Disabling releases the plug-in's planes. removePlugin forgets the
    // plug-in and everything it left registered, logging what that was.
    PluginId addPlugin(std::string path, PluginEntryPoints entry);
    bool startPlugin(PluginId id);
    bool enablePlugin(PluginId id);
    void disablePlugin(PluginId id);
    void stopPlugin(PluginId id);
    void removePlugin(PluginId id);
    // An in-process plug-in without entry points, already started and enabled.
    PluginId addTestPlugin(std::string name, std::string signature, PluginEntryPoints entry = {});
    PluginScope asPlugin(PluginId id);

    // To one enabled plug-in, or to all of them with kNoPluginId.
    void sendMessage(PluginId to, int message, void* param = nullptr, PluginId from = kXPlaneId);

    // SDK features X-Plane offers; by default XPLM_USE_NATIVE_PATHS,
    // XPLM_USE_NATIVE_WIDGET_WINDOWS and XPLM_WANTS_DATAREF_NOTIFICATIONS.
    void setFeatureAvailable(const std::string& feature, bool available);
    const std::set<std::string>& features() const;

    // Menu paths as MenuRegistry::findItem. Clicking runs the item's command once, or
    // its menu's handler as the menu's owner; false when the item is missing, disabled,
    // a separator or a submenu.
    bool clickMenuItem(std::initializer_list<std::string> path);
    bool clickMenuItem(const std::vector<std::string>& path);
    std::optional<MenuItemState> menuItem(const std::vector<std::string>& path);

    // As X-Plane; false when no command has that name.
    bool runCommand(std::string_view name, CommandCall action);

    PluginRegistry& plugins();
    DataRefRegistry& dataRefs();
    CommandRegistry& commands();
    FlightLoopScheduler& flightLoops();
    MenuRegistry& menus();
    PlanesLock& planes();
    WindowManager& windows();
    SimDataRefs& simData();
    ObjectRegistry& objects();
    // XPLMWorldToLocal / XPLMLocalToWorld; its reference point starts at 0/0/0.
    LocalFrame& localFrame();
    // XPLMWorldToLocal calls since the reset, whoever made them.
    std::uint64_t worldToLocalCalls() const;
    void countWorldToLocal();

private:
    struct State;

    Simulator();
    ~Simulator();

    std::unique_ptr<State> state_;
};

}  // namespace xpsim
