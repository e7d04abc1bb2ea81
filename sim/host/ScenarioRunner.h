// Carries out scenario steps when their time comes, as the simulator (plug-in 0).
#pragma once

#include "model/OwnAircraft.h"
#include "model/Scenario.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xpsim {

class Simulator;

// A step that cannot be carried out: "origin: message".
class ScenarioRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    // Commands the rival test plug-in registers for the rival actions.
    static constexpr const char* kRivalGrab = "xpsim/rival/grab";
    static constexpr const char* kRivalRelease = "xpsim/rival/release";
    static constexpr const char* kRivalAsk = "xpsim/rival/ask";

    ScenarioRunner(Simulator& sim, OwnAircraft& own, Scenario scenario);

    // Steps of kinds the runner does not carry out itself (window input, for one) go
    // here; without a handler they fail. The handler throws std::invalid_argument.
    using OtherSteps = std::function<void(const ScenarioStep&)>;
    void setOtherSteps(OtherSteps handler) { otherSteps_ = std::move(handler); }

    // Ends the commands begun by a "command" step on the previous frame, then runs the
    // steps due by time t, in order, unless a wait step holds them. Throws ScenarioRunError,
    // also when a wait step's time runs out.
    void runDue(double t);
    // A wait step holds the later steps: the host runs frames without moving the clock.
    bool holding() const { return hold_.has_value(); }
    // Also for --set before the first frame.
    void apply(const SetAction& set, const std::string& origin);
    // Steps the run never reached.
    std::size_t remaining() const { return scenario_.steps().size() - next_; }

private:
    struct Hold {
        WaitAction wait;
        std::string origin;
        std::chrono::steady_clock::time_point deadline;
    };

    void run(const ScenarioStep& step);
    // Ends the hold when its dataref reads the value; throws at its deadline.
    bool holdEnds();

    Simulator& sim_;
    OwnAircraft& own_;
    Scenario scenario_;
    std::size_t next_ = 0;
    std::vector<void*> endNextFrame_;
    OtherSteps otherSteps_;
    std::optional<Hold> hold_;
};

}  // namespace xpsim
