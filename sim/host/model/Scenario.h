// Timed scenario actions for the simulator host, parsed from a small text
// format (see ScenarioHelp.h) or from single command-line arguments.
#pragma once

#include "model/OwnAircraft.h"

#include "input/WindowActions.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace xpsim {

using DatarefValue = std::variant<double, std::string>;

struct SetAction {
    std::string name;
    std::optional<std::size_t> index;  // NAME[i]=VALUE
    DatarefValue value;
};

enum class CommandPhase { Once, Begin, End };
struct CommandAction {
    std::string name;
    CommandPhase phase = CommandPhase::Once;
};

struct TurnAction {
    double headingDeg = 0.0;
    double rateDegPerS = 0.0;
    TurnDirection direction = TurnDirection::Shortest;
};

// The target altitude decides the direction; the rate is a magnitude.
struct ClimbAction {
    double rateFpm = 0.0;
    double targetFt = 0.0;
};

struct SpeedAction {
    double targetKt = 0.0;
    double rateKtPerS = 0.0;
};

// The wind at once, or changing evenly to it over overS seconds.
struct WindAction {
    Wind wind;
    double overS = 0.0;
};

enum class KnownMessage { AirportLoaded };
struct MessageAction {
    std::variant<KnownMessage, int> message;
    std::string fromSignature;  // empty: sent by the simulator
};

enum class RivalVerb { Grab, Release, Ask };
struct RivalAction {
    RivalVerb verb = RivalVerb::Grab;
};

// The path from the menu-bar title to the item, e.g. {"Plugins", "Selvara", "Show Configuration"}.
struct MenuAction {
    std::vector<std::string> path;
};

// As X-Plane's plug-in manager does it: disable, enable, or reload (disable, stop, unload the
// library, load it again, start, enable).
enum class PluginVerb { Disable, Enable, Reload };
struct PluginAction {
    PluginVerb verb = PluginVerb::Reload;
    std::string signature;
};

// Holds the later steps until a dataref reads a value (numbers compared in single precision):
// meanwhile frames go on with the simulator's time standing still, as while X-Plane is
// paused, so that something outside the simulator (a dialog and its user) can take its time.
struct WaitAction {
    SetAction until;         // the dataref, element and value waited for
    double timeoutS = 60.0;  // real seconds; then the run fails
};

using ScenarioAction = std::variant<SetAction, CommandAction, TurnAction, ClimbAction, SpeedAction, WindAction,
                                    MessageAction, RivalAction, MenuAction, WindowAction, PluginAction, WaitAction>;

struct ScenarioStep {
    double t = 0.0;
    ScenarioAction action;
    std::string origin;  // "file:line" or the command-line option, for messages
};

// Steps in time order; steps at one time keep the order they were added in.
class Scenario {
public:
    void add(ScenarioStep step);
    const std::vector<ScenarioStep>& steps() const { return steps_; }

private:
    std::vector<ScenarioStep> steps_;
};

// All errors of one parse, each "file:line: message".
class ScenarioError : public std::runtime_error {
public:
    explicit ScenarioError(std::vector<std::string> messages);
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// Throws ScenarioError listing every bad line.
Scenario ParseScenario(std::string_view text, std::string_view sourceName);
Scenario LoadScenarioFile(const std::filesystem::path& path);

// Command-line forms, throwing std::invalid_argument with a plain message:
// "NAME=VALUE" / "NAME[i]=VALUE", and "NAME@T" (a command run once at T s).
SetAction ParseSetArgument(std::string_view argument);
ScenarioStep ParseCommandArgument(std::string_view argument);

}  // namespace xpsim
