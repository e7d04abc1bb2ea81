/*
 * Carries one simulator session from the options to an exit status. The run reads the scenario,
 * opens the log, sets up the own aircraft and display, loads and starts the plug-ins, and then
 * steps frames until the requested count is reached or something throws. Scenario steps act inside
 * those frames and may even reload a plug-in. Messages go through two helpers that write both to
 * the simulator's log and to the console, and the error one also decides the exit status. Teardown
 * runs at the end of the run, or from the destructor when the run returned early.
 */
#include "Host.h"

#include "FrameTracer.h"
#include "HostDisplay.h"
#include "LogFile.h"
#include "OwnShip.h"
#include "PluginLibrary.h"
#include "ScenarioRunner.h"
#include "TcasMonitor.h"

#include "xplm/Simulator.h"

#include "model/AllocCounter.h"
#include "model/Bench.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace xpsim {
namespace {

// Times flight-loop callbacks per plug-in.
class BenchObserver : public FlightLoopObserver {
public:
    BenchObserver() : stats_([] { return ThreadAllocationCount(); }) {}

    void addPlugin(PluginId id, std::string name) { index_[id] = stats_.addPlugin(std::move(name)); }
    // Callbacks of an owner that was never added are passed over, here and in afterCallback, so
    // begin and end stay paired.
    void beforeCallback(PluginId owner) override {
        if (auto it = index_.find(owner); it != index_.end()) stats_.beginCallback(it->second);
    }
    void afterCallback(PluginId owner) override {
        if (auto it = index_.find(owner); it != index_.end()) stats_.endCallback(it->second);
    }
    void endFrame() { stats_.endFrame(); }
    std::string report() const { return stats_.report(); }

private:
    BenchStats stats_;
    std::map<PluginId, int> index_;
};

// Owns the library, so erasing an entry unloads the plug-in's code; the simulator's record under
// id has to be removed first.
struct LoadedPlugin {
    std::unique_ptr<PluginLibrary> library;
    PluginId id = kNoPluginId;
};

class Session {
public:
    explicit Session(const HostOptions& options) : options_(options), sim_(Simulator::instance()) {}
    // The simulator is reached by reference and outlives the session, while its log sink captures
    // this. The sink is therefore cleared here, before the members it uses are destroyed, but
    // after shutDown, whose lines still reach the log.
    ~Session() {
        shutDown();
        sim_.setFlightLoopObserver(nullptr);
        sim_.setLogSink({});
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int run();

private:
    void say(const std::string& text) {
        sim_.logLine(text);
        std::printf("xpsim: %s\n", text.c_str());
        std::fflush(stdout);
    }
    // Besides reporting, this makes the exit status 1, even when the run goes on to its end.
    void error(const std::string& text) {
        sim_.logLine("error: " + text);
        std::fprintf(stderr, "xpsim: error: %s\n", text.c_str());
        failed_ = true;
    }

    Scenario loadScenario() const;
    std::vector<std::filesystem::path> pluginFiles() const;
    bool loadPlugins();
    void startPlugins();
    void frame(ScenarioRunner& scenario, TcasMonitor& tcas, FrameTracer* tracer, BenchObserver* bench);
    void heldFrame(ScenarioRunner& scenario, BenchObserver* bench);
    void logFailureChanges();
    void runPluginAction(const PluginAction& action);
    void shutDown();

    // Only a reference: the caller's options must live as long as the session.
    const HostOptions& options_;
    Simulator& sim_;
    std::unique_ptr<LogFile> log_;
    std::unique_ptr<HostDisplay> display_;
    std::unique_ptr<OwnShip> own_;
    // In load order, except that a reloaded plug-in moves to the end. Teardown goes through it
    // backwards.
    std::vector<LoadedPlugin> plugins_;
    std::unique_ptr<FrameTracer> tracer_;  // takes the log lines from the first frame on
    // The values last logged, all 0 at first, so a failure already set is reported in the first
    // frame. It is indexed along with the simulator's failures and must not be shorter than them.
    std::array<int, 20> failures_{};
    std::chrono::steady_clock::time_point lastHeldFrame_;
    bool failed_ = false;
    bool shutDown_ = false;
};

Scenario Session::loadScenario() const {
    Scenario scenario = options_.scenario ? LoadScenarioFile(*options_.scenario) : Scenario{};
    // Command-line steps are added to those of the file, or to an empty scenario when there is
    // none.
    for (const ScenarioStep& step : options_.commands) scenario.add(step);
    return scenario;
}

std::vector<std::filesystem::path> Session::pluginFiles() const {
    // Plug-ins named in the options replace the folder scan, they do not add to it.
    if (!options_.plugins.empty()) return options_.plugins;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code instead of an exception, a missing plugins folder gives an empty loop,
    // and the run goes on without plug-ins.
    for (const auto& folder : std::filesystem::directory_iterator(sim_.root() / "Resources" / "plugins", ec)) {
        const std::filesystem::path platform = folder.path() / kPluginPlatformFolder;
        if (!std::filesystem::is_directory(platform, ec)) continue;
        for (const auto& file : std::filesystem::directory_iterator(platform, ec))
            if (file.path().extension() == ".xpl" && file.is_regular_file(ec)) files.push_back(file.path());
    }
    // Directory order is unspecified; sorting gives the same load order in each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Stops at the first library that fails to load, which ends the run. Those loaded before it stay
// in plugins_ for shutDown to release.
bool Session::loadPlugins() {
    for (const auto& file : pluginFiles()) {
        try {
            auto library = std::make_unique<PluginLibrary>(file);
            const PluginId id = sim_.addPlugin(library->path().string(), library->entryPoints());
            plugins_.push_back({std::move(library), id});
        } catch (const std::exception& e) {
            error(e.what());
            return false;
        }
    }
    if (plugins_.empty()) say("no plug-ins to load");
    return true;
}

// Works in two passes, so that every plug-in has been started before the first one is enabled. A
// failed start drops the plug-in and marks the run as failed, yet the others continue; a refused
// enable is only reported, and the plug-in stays loaded.
void Session::startPlugins() {
    for (auto it = plugins_.begin(); it != plugins_.end();) {
        const std::string path = it->library->path().string();
        if (sim_.startPlugin(it->id)) {
            say("started " + sim_.plugins().describe(it->id) + " from " + path);
            ++it;
            continue;
        }
        error("plug-in " + path + " failed to start (XPluginStart returned 0); unloading it");
        sim_.removePlugin(it->id);
        it = plugins_.erase(it);
    }
    for (const LoadedPlugin& plugin : plugins_)
        if (!sim_.enablePlugin(plugin.id))
            say(sim_.plugins().describe(plugin.id) + " did not enable (XPluginEnable returned 0)");
}

void Session::logFailureChanges() {
    const auto& failures = sim_.simData().failures;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (failures[i] == failures_[i]) continue;
        say(std::string("failure sim/operation/failures/") + SimDataRefs::kFailureNames[i] + " = " +
            std::to_string(failures[i]));
        failures_[i] = failures[i];
    }
}

// The order matters: the clock and own aircraft move first, scenario steps due now run before the
// plug-ins' callbacks, TCAS is updated after those callbacks, and the trace comes after drawing,
// so that it also holds log lines written while drawing.
void Session::frame(ScenarioRunner& scenario, TcasMonitor& tcas, FrameTracer* tracer, BenchObserver* bench) {
    sim_.advanceClock();
    const double t = sim_.clock().now();
    // A true result means the local frame's origin moved. TCAS then has to convert what it
    // remembers from the previous frame to the new one, or the shift of origin would look like
    // movement.
    if (own_->step(sim_.clock().step())) {
        tcas.remap(own_->previousFrame(), sim_.localFrame());
        const GeoPoint origin = sim_.localFrame().reference();
        char text[96];
        std::snprintf(text, sizeof text, "local frame origin moved to %.5f %.5f", origin.lat, origin.lon);
        sim_.logLine(text);
    }
    own_->publish();
    scenario.runDue(t);
    display_->beforeFrame();
    sim_.runFrameCallbacks();
    tcas.update(t, own_->tcasState());
    logFailureChanges();
    display_->draw();
    if (tracer != nullptr) tracer->write(t, own_->traceOwn(), tcas.targets(), tcas.model());
    if (bench != nullptr) bench->endFrame();
}

// While a wait step holds the scenario: input, the plug-ins' callbacks and drawing go on, as
// in a paused X-Plane, but not the clock, the own aircraft, TCAS or the trace. Held frames
// come at most at the run's frame rate in real time, so that waiting spares the machine.
void Session::heldFrame(ScenarioRunner& scenario, BenchObserver* bench) {
    const auto pace = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(sim_.clock().step()));
    // At 20 fps the pace is 50 ms: if the last held frame began 10 ms ago, this sleeps for about
    // 40 ms. After a long gap the deadline has already passed and there is no wait.
    std::this_thread::sleep_until(lastHeldFrame_ + pace);
    lastHeldFrame_ = std::chrono::steady_clock::now();
    sim_.clock().hold();
    scenario.runDue(sim_.clock().now());
    display_->beforeFrame();
    sim_.runFrameCallbacks();
    logFailureChanges();
    display_->draw();
    if (bench != nullptr) bench->endFrame();
}

int Session::run() {
    Scenario steps;
    try {
        // The scenario and the plug-in paths are checked before the simulator is reset and Log.txt
        // is opened, so these errors go to stderr alone.
        steps = loadScenario();
    } catch (const ScenarioError& e) {
        for (const std::string& message : e.messages()) std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xpsim: error: %s\n", e.what());
        return 1;
    }
    for (const auto& file : options_.plugins)
        if (!std::filesystem::is_regular_file(file)) {
            std::fprintf(stderr, "xpsim: error: no plug-in file %s\n", file.string().c_str());
            return 1;
        }

    sim_.reset();
    sim_.setRoot(options_.root);
    try {
        log_ = std::make_unique<LogFile>(sim_.root() / "Log.txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xpsim: error: %s\n", e.what());
        return 1;
    }
    // The tracer does not exist until just before the first frame, so lines from loading and
    // starting plug-ins reach the log file but not the trace.
    sim_.setLogSink([this](std::string_view text) {
        log_->write(text);
        if (tracer_) tracer_->addLog(text);
    });
    sim_.clock().setFrameRate(options_.fps);
    // Done before any plug-in is loaded, so that none can find the dataref while it starts.
    for (const std::string& name : options_.withoutDatarefs)
        if (!sim_.simData().unpublish(name)) {
            error("--without-dataref: " + name + " is not one of the simulator's datarefs");
            return 1;
        }
    own_ = std::make_unique<OwnShip>(sim_, options_.own, options_.recenterKm);
    try {
        sim_.windows().setDisplay(options_.display);
        display_ = MakeHostDisplay(sim_);
        sim_.logLine(display_->description());
        sim_.logLine("display: " + options_.display.describe());
    } catch (const std::exception& e) {
        error(e.what());
        return 1;
    }

    if (!loadPlugins()) return 1;
    startPlugins();

    std::unique_ptr<BenchObserver> bench;
    if (options_.bench) {
        bench = std::make_unique<BenchObserver>();
        // Runs after startPlugins, so plug-ins that failed to start are not in the report.
        for (const LoadedPlugin& plugin : plugins_) bench->addPlugin(plugin.id, sim_.plugins().describe(plugin.id));
        sim_.setFlightLoopObserver(bench.get());
    }
    TcasMonitor tcas(sim_, [this](const std::string& text) { say(text); },
                     [this](const std::string& text) { error(text); });
    ScenarioRunner scenario(sim_, own_->aircraft(), std::move(steps));
    // Takes the steps the runner leaves to the host: plug-in actions go to the session, window
    // actions to the display, and anything else is refused by exception.
    scenario.setOtherSteps([this](const ScenarioStep& step) {
        if (const auto* plugin = std::get_if<PluginAction>(&step.action)) return runPluginAction(*plugin);
        const auto* action = std::get_if<WindowAction>(&step.action);
        if (action == nullptr) throw std::invalid_argument("this action is not supported here");
        display_->run(*action);
    });
    // Rounded to the nearest frame: 2.5 s at 30 fps is 75 frames, and 0.01 s at 30 fps is none.
    const long frames = std::lround(options_.seconds * options_.fps);
    long ran = 0;
    try {
        // Made inside the try, so a bad trace file or dataref name is reported by error() and the
        // run still shuts down in order, with 0 frames.
        if (options_.trace) tracer_ = std::make_unique<FrameTracer>(sim_, *options_.trace, options_.traceDatarefs);
        for (const SetAction& set : options_.sets) scenario.apply(set, "--set " + set.name);
        while (ran < frames) {
            // Held frames do not count towards the total, so a wait step lengthens the run in real
            // time without using up its frames.
            if (scenario.holding()) {
                heldFrame(scenario, bench.get());
                continue;
            }
            frame(scenario, tcas, tracer_.get(), bench.get());
            ++ran;
        }
    } catch (const std::exception& e) {
        error(e.what());
    }
    if (scenario.remaining() > 0)
        say(std::to_string(scenario.remaining()) + " scenario step(s) lie after the end of the run");

    // Taken now because shutDown empties the list.
    const std::size_t loaded = plugins_.size();
    shutDown();
    // The simulator holds a plain pointer to bench, which is local to this function, so it is
    // withdrawn before returning.
    sim_.setFlightLoopObserver(nullptr);
    char summary[160];
    // The seconds are simulated ones: 150 frames at 30 fps print as 5.00 s, however long the run
    // took.
    std::snprintf(summary, sizeof summary, "ran %ld frames (%.2f s at %g fps), %zu plug-in(s), %d TA and %d RA", ran,
                  static_cast<double>(ran) / options_.fps, options_.fps, loaded, tcas.taCount(), tcas.raCount());
    say(summary);
    if (bench) std::printf("%s", bench->report().c_str());
    return failed_ ? 1 : 0;
}

// Disable and Enable act on the plug-in in place. Reload takes it down fully and loads the same
// file again, so it gets a new record and library; if it does not start, it is removed and the
// session goes on without it. Failures are thrown to the caller.
void Session::runPluginAction(const PluginAction& action) {
    const PluginId id = sim_.plugins().findBySignature(action.signature);
    const auto loaded = std::find_if(plugins_.begin(), plugins_.end(), [id](const LoadedPlugin& p) { return p.id == id; });
    if (id == kNoPluginId || loaded == plugins_.end())
        throw std::invalid_argument("no plug-in with signature " + action.signature);
    switch (action.verb) {
    case PluginVerb::Disable:
        sim_.disablePlugin(id);
        return;
    case PluginVerb::Enable:
        if (!sim_.enablePlugin(id)) throw std::invalid_argument(action.signature + " refused to be enabled");
        return;
    case PluginVerb::Reload:
        break;
    }
    // A copy, since the erase below destroys the library that holds the path.
    const std::filesystem::path file = loaded->library->path();
    sim_.disablePlugin(id);
    sim_.stopPlugin(id);
    sim_.removePlugin(id);
    plugins_.erase(loaded);  // unloads the library, after its record is gone
    auto library = std::make_unique<PluginLibrary>(file);
    const PluginId reloaded = sim_.addPlugin(library->path().string(), library->entryPoints());
    plugins_.push_back({std::move(library), reloaded});
    if (!sim_.startPlugin(reloaded)) {
        sim_.removePlugin(reloaded);
        plugins_.pop_back();
        throw std::invalid_argument(action.signature + " did not start again");
    }
    if (!sim_.enablePlugin(reloaded)) throw std::invalid_argument(action.signature + " refused to be enabled");
}

// Three passes in reverse load order: all plug-ins are disabled before one is stopped, and all
// stopped before a record is removed. The display goes last, so it still exists during their
// disable and stop callbacks. The flag turns the destructor's call into a no-op after a normal
// run.
void Session::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) sim_.disablePlugin(it->id);
    for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) sim_.stopPlugin(it->id);
    for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) sim_.removePlugin(it->id);
    plugins_.clear();  // unloads the libraries, after their records are gone
    display_.reset();
}

}  // namespace

// The session lives on this stack frame, so its destructor cleans up on each return path of run().
int RunHost(const HostOptions& options) {
    Session session(options);
    return session.run();
}

}  // namespace xpsim
