// What xpsim draws with: an offscreen OpenGL context with the windows' drawing, input and
// screenshots where the platform has one, or nothing (the Windows build under Wine).
#pragma once

#include "input/WindowActions.h"

#include <memory>
#include <string>

namespace xpsim {

class Simulator;

class HostDisplay {
public:
    virtual ~HostDisplay() = default;

    // One line for the log: the OpenGL context, or that there is none.
    virtual std::string description() const = 0;
    // A scenario window step; throws std::invalid_argument when it cannot be carried out.
    virtual void run(const WindowAction& action) = 0;
    // Before the frame's flight loops: the input events due now.
    virtual void beforeFrame() = 0;
    // The simulator's windows drawn, then the screenshots asked for in this frame.
    virtual void draw() = 0;
};

// Throws std::runtime_error when the display cannot be set up.
std::unique_ptr<HostDisplay> MakeHostDisplay(Simulator& sim);

}  // namespace xpsim
