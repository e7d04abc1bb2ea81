// What xpsim draws with: an offscreen OpenGL context with the windows' drawing, input and
// screenshots, or nothing (the Windows build under Wine without a display).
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
    // After the frame's callbacks: the simulator's windows drawn, then the screenshots asked
    // for in this frame.
    virtual void draw() = 0;
};

// Throws std::runtime_error when the display cannot be set up. The Windows build falls back
// to drawing nothing when it gets no OpenGL context.
std::unique_ptr<HostDisplay> MakeHostDisplay(Simulator& sim);

#ifdef _WIN32
// Windows that exist and take their callbacks' state but are never drawn; `why` says why.
std::unique_ptr<HostDisplay> MakeNoDisplay(const std::string& why);
#endif

}  // namespace xpsim
