#pragma once
// A virtual X display of one test: Xvfb on a display number it picks itself, stopped again
// when the object goes.
#include <string>
#include <sys/types.h>

namespace windows_test {

class XvfbDisplay {
public:
    // Throws std::runtime_error when Xvfb does not start.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":<number>", for DISPLAY

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace windows_test
