#pragma once
// A virtual X display of one test: Xvfb on a display number it picks itself, stopped again
// when the object goes; xdotool on it finds its windows and types into them.
#include "support/XpsimRun.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace windows_test {

class XvfbDisplay {
public:
    // Throws std::runtime_error when Xvfb does not start.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":<number>", for DISPLAY

    // xdotool with these arguments on this display.
    selvara_test::RunResult xdotool(std::vector<std::string> args) const;
    // The first visible window whose title is exactly `title`, once it is shown; "" when none
    // came within the timeout.
    std::string waitForWindow(const std::string& title, std::chrono::seconds timeout) const;

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace windows_test
