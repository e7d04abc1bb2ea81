/*
 * Holds the whole simulated X-Plane in one State object and drives the plug-ins against it. Calls
 * into a plug-in from this code run inside a PluginScope, so whatever the plug-in registers
 * meanwhile is booked to it. Plug-ins move through add, start, enable, disable, stop and remove,
 * and because an entry point may change the registry, its record is looked up again after such a
 * call. A frame advances the clock first and then runs the queued callbacks and flight loops in a
 * fixed order. Resetting replaces State as a whole, and with it the registries, the clock and the
 * log.
 */
#include "Simulator.h"

#include "XPLMPlugin.h"

#include <array>
#include <system_error>
#include <unistd.h>

namespace xpsim {
namespace {

// The error_code overload reports a missing temp folder without throwing, and /tmp then stands in.
// The process id keeps simulators running side by side out of each other's folders.
std::filesystem::path DefaultRoot() {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    return temp / ("xpsim-" + std::to_string(::getpid()));
}

const std::set<std::string> kDefaultFeatures = {"XPLM_USE_NATIVE_PATHS", "XPLM_USE_NATIVE_WIDGET_WINDOWS",
                                                "XPLM_WANTS_DATAREF_NOTIFICATIONS"};

// Adds an s for any count but one: 0 gives "0 datarefs", 1 gives "1 dataref".
std::string Plural(int count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

// Declaration order is construction order: the simulator's datarefs need the others.
struct Simulator::State {
    std::filesystem::path root;
    std::function<void(std::string_view)> logSink;
    std::string log;
    std::set<std::string> features = kDefaultFeatures;
    FrameClock clock;
    PluginRegistry plugins;
    DataRefRegistry dataRefs;
    CommandRegistry commands;
    FlightLoopScheduler flightLoops;
    MenuRegistry menus;
    PlanesLock planes;
    ObjectRegistry objects;
    // Built from plugins, so it has to stay below that member.
    WindowManager windows{plugins};
    LocalFrame localFrame;
    // Keeps references to these five members. They must be declared above it, which also means
    // they are destroyed after it.
    SimDataRefs simData{dataRefs, plugins, planes, clock, localFrame};
    FlightLoopObserver* observer = nullptr;
    std::uint64_t worldToLocalCalls = 0;
};

Simulator& Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

// Going through reset() gives the first State the same defaults as later ones and leaves state_
// non-null for the other methods.
Simulator::Simulator() { reset(); }

// Defaulted here and not in the header because unique_ptr can delete State only where the type is
// complete.
Simulator::~Simulator() = default;

void Simulator::reset() {
    // The old State is destroyed before the new one is built, so two never exist together.
    // References from the accessors and scopes from asPlugin point into the old one and must not
    // be used past this line.
    state_.reset();
    state_ = std::make_unique<State>();
    setRoot(DefaultRoot());
}

void Simulator::setRoot(const std::filesystem::path& root) {
    // Made absolute so that a later change of working directory does not move the root. The
    // normalising is purely textual and does not resolve symbolic links.
    state_->root = std::filesystem::absolute(root).lexically_normal();
    std::error_code ec;
    std::filesystem::create_directories(state_->root / "Resources" / "plugins", ec);
    std::filesystem::create_directories(state_->root / "Output" / "preferences", ec);
}

const std::filesystem::path& Simulator::root() const { return state_->root; }

std::filesystem::path Simulator::prefsPath() const {
    return state_->root / "Output" / "preferences" / "X-Plane.prf";
}

void Simulator::setLogSink(std::function<void(std::string_view)> sink) { state_->logSink = std::move(sink); }

// With a sink set the text goes only there, and log() stops growing.
void Simulator::debugString(std::string_view text) {
    if (state_->logSink)
        state_->logSink(text);
    else
        state_->log.append(text);
}

// Joins prefix, text and line end first, so that a sink gets the line in a single call.
void Simulator::logLine(std::string_view text) {
    std::string line = "xpsim: ";
    line.append(text);
    line += '\n';
    debugString(line);
}

const std::string& Simulator::log() const { return state_->log; }

FrameClock& Simulator::clock() { return state_->clock; }

void Simulator::advanceClock() { state_->clock.advance(); }

// Expects the clock to be advanced already. Waiters are served before the flight loops, so a
// plug-in that takes the planes in its callback holds them in the same frame's loops. An object
// queued by a loop in frame 7 is delivered in frame 8 at the earliest.
void Simulator::runFrameCallbacks() {
    State& s = *state_;
    s.windows.pollMouse();  // input comes first in X-Plane's frame
    s.planes.serveWaiters(s.plugins);
    s.objects.deliver(s.plugins, s.clock.frame());
    s.commands.continueHeld(s.plugins, s.clock.frame());
    s.flightLoops.dispatch(xplm_FlightLoop_Phase_BeforeFlightModel, s.clock, s.plugins, s.observer);
    s.flightLoops.dispatch(xplm_FlightLoop_Phase_AfterFlightModel, s.clock, s.plugins, s.observer);
}

void Simulator::runFrame() {
    advanceClock();
    runFrameCallbacks();
}

void Simulator::runFrames(int count) {
    for (int i = 0; i < count; ++i) runFrame();
}

// The observer is not owned: it must outlive its use here or be replaced with null. A reset also
// clears it.
void Simulator::setFlightLoopObserver(FlightLoopObserver* observer) { state_->observer = observer; }

PluginId Simulator::addPlugin(std::string path, PluginEntryPoints entry) {
    return state_->plugins.add(std::move(path), entry);
}

bool Simulator::startPlugin(PluginId id) {
    PluginRecord* record = state_->plugins.find(id);
    // An unknown id gives false; a plug-in already started gives true without a second call.
    if (record == nullptr || record->started) return record != nullptr;
    // X-Plane hands out 256-byte buffers.
    std::array<char, 256> name{}, signature{}, description{};
    // Without a start function the plug-in counts as started.
    int result = 1;
    if (record->entry.start != nullptr) {
        PluginScope scope(state_->plugins, id);
        result = record->entry.start(name.data(), signature.data(), description.data());
    }
    record = state_->plugins.find(id);  // the call may have changed the registry
    if (record == nullptr) return false;
    // Terminates the buffers even if the plug-in filled them to the end, so at most 255 characters
    // are read below.
    name.back() = signature.back() = description.back() = '\0';
    // The texts are taken over even when start returns 0. Without a start function the record
    // keeps those it had.
    if (record->entry.start != nullptr) {
        record->name = name.data();
        record->signature = signature.data();
        record->description = description.data();
    }
    record->started = result != 0;
    return record->started;
}

// Fails for a plug-in that was not started. One already enabled is not called again, and one
// without an enable function succeeds.
bool Simulator::enablePlugin(PluginId id) {
    PluginRecord* record = state_->plugins.find(id);
    if (record == nullptr || !record->started) return false;
    if (record->enabled) return true;
    int result = 1;
    if (record->entry.enable != nullptr) {
        PluginScope scope(state_->plugins, id);
        result = record->entry.enable();
    }
    record = state_->plugins.find(id);
    if (record == nullptr) return false;
    record->enabled = result != 0;
    return record->enabled;
}

// The plug-in still counts as enabled while its disable function runs. Its datarefs, menus and
// other registrations stay until removePlugin.
void Simulator::disablePlugin(PluginId id) {
    PluginRecord* record = state_->plugins.find(id);
    if (record == nullptr || !record->enabled) return;
    if (record->entry.disable != nullptr) {
        PluginScope scope(state_->plugins, id);
        record->entry.disable();
    }
    if ((record = state_->plugins.find(id)) != nullptr) record->enabled = false;
    // A disabled plug-in loses the planes and its place in the queue for them.
    if (state_->planes.holder() == id) logLine("planes released by " + state_->plugins.describe(id) + " (disabled)");
    // Has to follow the log line above, since after the drop the plug-in is no longer the holder.
    // It also applies to a plug-in that was only waiting.
    state_->planes.drop(id);
}

// Disables first, so an enabled plug-in gets its disable call before its stop call. The record is
// fetched only afterwards, because that call may have removed it.
void Simulator::stopPlugin(PluginId id) {
    disablePlugin(id);
    PluginRecord* record = state_->plugins.find(id);
    if (record == nullptr || !record->started) return;
    if (record->entry.stop != nullptr) {
        PluginScope scope(state_->plugins, id);
        record->entry.stop();
    }
    if ((record = state_->plugins.find(id)) != nullptr) record->started = false;
}

void Simulator::removePlugin(PluginId id) {
    State& s = *state_;
    if (s.plugins.find(id) == nullptr || id == kXPlaneId) return;
    stopPlugin(id);
    // Whatever the plug-in left behind would call into unloaded code.
    const std::string who = s.plugins.describe(id);
    // The sweep starts only after stop has returned, so what the plug-in cleaned up itself is not
    // reported as left behind.
    const auto datarefs = s.dataRefs.killOwnedBy(id);
    const int handlers = s.commands.removeHandlersOf(id);
    const int loops = s.flightLoops.destroyOwnedBy(id);
    const int menus = s.menus.removeOwnedBy(id);
    const int windows = s.windows.removeOwnedBy(id);
    const auto [objects, instances] = s.objects.killOwnedBy(id);
    // Needed besides the drop in disablePlugin, which returns early for a plug-in that is not
    // enabled and runs before the stop function, which could ask for the planes again.
    s.planes.drop(id);
    if (!datarefs.empty() || handlers + loops + menus + windows + objects + instances > 0) {
        std::string names;
        // Lists at most five names. Two datarefs give "2 datarefs (a, b)", seven give "7 datarefs
        // (a, b, c, d, e, ...)", and none adds no brackets.
        for (std::size_t i = 0; i < datarefs.size() && i < 5; ++i) names += (i ? ", " : " (") + datarefs[i];
        if (!datarefs.empty()) names += datarefs.size() > 5 ? ", ...)" : ")";
        logLine(who + " left registered: " + Plural(static_cast<int>(datarefs.size()), "dataref") + names + ", " +
                Plural(handlers, "command handler") + ", " + Plural(loops, "flight loop") + ", " +
                Plural(menus, "menu item") + ", " + Plural(windows, "window item") + ", " +
                Plural(objects, "object") + ", " + Plural(instances, "instance"));
    }
    s.plugins.remove(id);
}

// Sets the flags directly, so start and enable are not called even if entry has them. Later
// disable, stop and message calls do use the entry points given.
PluginId Simulator::addTestPlugin(std::string name, std::string signature, PluginEntryPoints entry) {
    const PluginId id = state_->plugins.add("", entry);
    PluginRecord* record = state_->plugins.find(id);
    record->name = std::move(name);
    record->signature = std::move(signature);
    record->started = true;
    record->enabled = true;
    return id;
}

// The caller has to keep the returned scope in a variable; as a discarded temporary it ends at
// once and the previous plug-in is current again.
PluginScope Simulator::asPlugin(PluginId id) { return PluginScope(state_->plugins, id); }

void Simulator::sendMessage(PluginId to, int message, void* param, PluginId from) {
    std::vector<PluginId> targets;
    if (to == kNoPluginId)
        targets = state_->plugins.ids();
    else
        targets.push_back(to);
    // Works from a list of ids taken beforehand, so receivers may add or remove plug-ins. One
    // removed or disabled by an earlier receiver is skipped, and one added meanwhile does not get
    // this message.
    for (PluginId id : targets) {
        const PluginRecord* record = state_->plugins.find(id);
        if (record == nullptr || !record->enabled || record->entry.receiveMessage == nullptr) continue;
        PluginScope scope(state_->plugins, id);
        record->entry.receiveMessage(from, message, param);
    }
}

// Changes only what is on offer; the features a plug-in has already enabled stay in its record.
void Simulator::setFeatureAvailable(const std::string& feature, bool available) {
    if (available)
        state_->features.insert(feature);
    else
        state_->features.erase(feature);
}

const std::set<std::string>& Simulator::features() const { return state_->features; }

bool Simulator::clickMenuItem(std::initializer_list<std::string> path) {
    return clickMenuItem(std::vector<std::string>(path));
}

bool Simulator::clickMenuItem(const std::vector<std::string>& path) {
    MenuRecord* menu = nullptr;
    const MenuItem* found = state_->menus.findItem(path, &menu);
    if (found == nullptr || !found->enabled || found->submenu != nullptr) return false;
    const MenuItem item = *found;  // the handler may change the menu
    // A command takes precedence: the menu's handler is not called for such an item.
    if (item.command != nullptr) {
        state_->commands.once(*static_cast<CommandRecord*>(item.command), state_->plugins);
        return true;
    }
    if (menu->handler == nullptr) return false;
    PluginScope scope(state_->plugins, menu->owner);
    menu->handler(menu->menuRef, item.itemRef);
    return true;
}

// Returns a copy, so later changes to the menu do not show in it. The values are given by position
// and must follow the member order of MenuItemState.
std::optional<MenuItemState> Simulator::menuItem(const std::vector<std::string>& path) {
    const MenuItem* item = state_->menus.findItem(path);
    if (item == nullptr) return std::nullopt;
    return MenuItemState{item->name, item->check, item->enabled, item->submenu != nullptr, item->command != nullptr};
}

// Begin leaves the command held, and later frames run its continue phase from runFrameCallbacks
// until End. Once needs no matching End.
bool Simulator::runCommand(std::string_view name, CommandCall action) {
    CommandRecord* command = state_->commands.find(name);
    if (command == nullptr) return false;
    switch (action) {
        case CommandCall::Begin: state_->commands.begin(*command, state_->plugins, state_->clock.frame()); break;
        case CommandCall::End: state_->commands.end(*command, state_->plugins); break;
        case CommandCall::Once: state_->commands.once(*command, state_->plugins); break;
    }
    return true;
}

PluginRegistry& Simulator::plugins() { return state_->plugins; }
DataRefRegistry& Simulator::dataRefs() { return state_->dataRefs; }
CommandRegistry& Simulator::commands() { return state_->commands; }
FlightLoopScheduler& Simulator::flightLoops() { return state_->flightLoops; }
MenuRegistry& Simulator::menus() { return state_->menus; }
PlanesLock& Simulator::planes() { return state_->planes; }
WindowManager& Simulator::windows() { return state_->windows; }
SimDataRefs& Simulator::simData() { return state_->simData; }
ObjectRegistry& Simulator::objects() { return state_->objects; }
LocalFrame& Simulator::localFrame() { return state_->localFrame; }

std::uint64_t Simulator::worldToLocalCalls() const { return state_->worldToLocalCalls; }

// Nothing in this class calls it, so using localFrame() from here leaves the count unchanged.
void Simulator::countWorldToLocal() { ++state_->worldToLocalCalls; }

}  // namespace xpsim
