#include "ScenarioRunner.h"

#include "DatarefReading.h"

#include "xplm/Simulator.h"

#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace xpsim {
namespace {

// Steps fall due at the first frame whose time reaches theirs.
constexpr double kTimeTolerance = 1e-9;

// Merges several lambdas into one visitor: the using line puts their call operators into one
// overload set, so std::visit picks by argument type. The deduction guide below lets
// Overloaded{...} work out its own template arguments.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Checks before casting, because converting an out-of-range double to int is undefined. 3.0 gives
// 3 and 2.5 is refused; NaN fails the first test since it is unequal to everything, and infinities
// fail the range tests.
int ToInt(double value, const std::string& name) {
    if (value != std::floor(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw std::invalid_argument("dataref " + name + " takes an integer, not " + std::to_string(value));
    return static_cast<int>(value);
}

XPLMCommandRef Command(const std::string& name, const char* hint = "") {
    XPLMCommandRef command = XPLMFindCommand(name.c_str());
    if (command == nullptr) throw std::invalid_argument("no command " + name + hint);
    return command;
}

// The value as a wait step shows it.
std::string Shown(const TraceValue& value, const std::optional<std::size_t>& index) {
    if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
    double number = 0.0;
    if (const auto* values = std::get_if<std::vector<double>>(&value)) {
        if (!index || *index >= values->size()) return "no such element";
        number = (*values)[*index];
    } else {
        number = std::get<double>(value);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

bool Reads(const TraceValue& value, const SetAction& wanted) {
    if (const auto* text = std::get_if<std::string>(&wanted.value)) {
        const auto* have = std::get_if<std::string>(&value);
        return have != nullptr && *have == *text;
    }
    const auto same = [&wanted](double have) {
        return static_cast<float>(have) == static_cast<float>(std::get<double>(wanted.value));
    };
    if (const auto* values = std::get_if<std::vector<double>>(&value))
        return wanted.index && *wanted.index < values->size() && same((*values)[*wanted.index]);
    const auto* number = std::get_if<double>(&value);
    return !wanted.index && number != nullptr && same(*number);
}

std::string JoinedMenuPath(const std::vector<std::string>& path) {
    std::string joined;
    for (const std::string& name : path) joined += (joined.empty() ? "" : " > ") + name;
    return joined;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Simulator& sim, OwnAircraft& own, Scenario scenario)
    : sim_(sim), own_(own), scenario_(std::move(scenario)) {}

void ScenarioRunner::runDue(double t) {
    const std::vector<void*> ending = std::move(endNextFrame_);
    endNextFrame_.clear();
    for (void* command : ending) XPLMCommandEnd(command);
    const auto& steps = scenario_.steps();
    if (hold_ && !holdEnds()) return;
    while (next_ < steps.size() && steps[next_].t <= t + kTimeTolerance) {
        const ScenarioStep& step = steps[next_++];
        sim_.logLine("scenario " + step.origin);
        try {
            run(step);
        } catch (const std::invalid_argument& e) {
            throw ScenarioRunError(step.origin + ": " + e.what());
        }
        if (hold_ && !holdEnds()) return;
    }
}

bool ScenarioRunner::holdEnds() {
    const SetAction& until = hold_->wait.until;
    XPLMDataRef ref = XPLMFindDataRef(until.name.c_str());
    if (ref == nullptr) throw ScenarioRunError(hold_->origin + ": no dataref " + until.name);
    const TraceValue value = ReadDataref(ref);
    if (Reads(value, until)) {
        sim_.logLine("scenario " + hold_->origin + " ends: " + until.name + " reads " + Shown(value, until.index));
        hold_.reset();
        return true;
    }
    if (std::chrono::steady_clock::now() < hold_->deadline) return false;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", hold_->wait.timeoutS);
    throw ScenarioRunError(hold_->origin + ": " + until.name + " still reads " + Shown(value, until.index) +
                           " after " + seconds + " s of waiting");
}

void ScenarioRunner::apply(const SetAction& set, const std::string& origin) {
    try {
        // Runs at once without touching the cursor; the time 0.0 is only a filler that run() does
        // not look at.
        run(ScenarioStep{0.0, set, origin});
    } catch (const std::invalid_argument& e) {
        throw ScenarioRunError(origin + ": " + e.what());
    }
}

void ScenarioRunner::run(const ScenarioStep& step) {
    std::visit(
        Overloaded{
            [&](const SetAction& set) {
                XPLMDataRef ref = XPLMFindDataRef(set.name.c_str());
                if (ref == nullptr) throw std::invalid_argument("no dataref " + set.name);
                if (XPLMCanWriteDataRef(ref) == 0) throw std::invalid_argument("dataref " + set.name + " is read-only");
                const XPLMDataTypeID types = XPLMGetDataRefTypes(ref);
                const int offset = static_cast<int>(set.index.value_or(0));
                if (const auto* text = std::get_if<std::string>(&set.value)) {
                    if ((types & xplmType_Data) == 0)
                        throw std::invalid_argument("dataref " + set.name + " takes a number, not text");
                    std::string bytes = *text;
                    XPLMSetDatab(ref, bytes.data(), offset, static_cast<int>(bytes.size()));
                    return;
                }
                const double value = std::get<double>(set.value);
                if (set.index) {
                    if (types & xplmType_FloatArray) {
                        float f = static_cast<float>(value);
                        XPLMSetDatavf(ref, &f, offset, 1);
                    } else if (types & xplmType_IntArray) {
                        int i = ToInt(value, set.name);
                        XPLMSetDatavi(ref, &i, offset, 1);
                    } else {
                        throw std::invalid_argument("dataref " + set.name + " is not a number array");
                    }
                } else if (types & xplmType_Double) {
                    XPLMSetDatad(ref, value);
                } else if (types & xplmType_Float) {
                    XPLMSetDataf(ref, static_cast<float>(value));
                } else if (types & xplmType_Int) {
                    XPLMSetDatai(ref, ToInt(value, set.name));
                } else {
                    throw std::invalid_argument("dataref " + set.name + " is not a number; use NAME[i]= or text");
                }
            },
            [&](const CommandAction& action) {
                XPLMCommandRef command = Command(action.name);
                switch (action.phase) {
                    case CommandPhase::Once:
                        XPLMCommandBegin(command);
                        endNextFrame_.push_back(command);
                        break;
                    case CommandPhase::Begin: XPLMCommandBegin(command); break;
                    case CommandPhase::End: XPLMCommandEnd(command); break;
                }
            },
            [&](const TurnAction& turn) { own_.turnTo(turn.headingDeg, turn.rateDegPerS, turn.direction); },
            [&](const ClimbAction& climb) { own_.climbTo(climb.targetFt, climb.rateFpm); },
            [&](const SpeedAction& speed) { own_.changeSpeed(speed.targetKt, speed.rateKtPerS); },
            [&](const WindAction& wind) { own_.setWind(wind.wind, wind.overS); },
            [&](const MessageAction& message) {
                const int number = std::visit(Overloaded{[](KnownMessage) { return XPLM_MSG_AIRPORT_LOADED; },
                                                         [](int n) { return n; }},
                                              message.message);
                PluginId from = kXPlaneId;
                if (!message.fromSignature.empty()) {
                    from = sim_.plugins().findBySignature(message.fromSignature);
                    if (from == kNoPluginId)
                        throw std::invalid_argument("no plug-in with signature " + message.fromSignature);
                }
                sim_.sendMessage(kNoPluginId, number, nullptr, from);
            },
            [&](const RivalAction& rival) {
                const char* name = rival.verb == RivalVerb::Grab      ? kRivalGrab
                                   : rival.verb == RivalVerb::Release ? kRivalRelease
                                                                      : kRivalAsk;
                XPLMCommandOnce(Command(name, " (is rival.xpl loaded?)"));
            },
            [&](const MenuAction& menu) {
                if (!sim_.clickMenuItem(menu.path))
                    throw std::invalid_argument("no enabled menu item " + JoinedMenuPath(menu.path));
            },
            [&](const WaitAction& wait) {
                // runDue reads the dataref at once, and fails the step if there is none.
                const auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(wait.timeoutS));
                hold_ = Hold{wait, step.origin, std::chrono::steady_clock::now() + timeout};
            },
            [&](const auto&) {
                if (!otherSteps_) throw std::invalid_argument("this action is not supported here");
                otherSteps_(step);
            },
        },
        step.action);
}

}  // namespace xpsim
