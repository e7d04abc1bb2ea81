// The user at the mouse and keyboard: window actions become X-Plane's input events,
// spread over the frames a person needs (a click is held, a drag moves step by step).
#pragma once

#include "input/WindowActions.h"

#include "xplm/Windows.h"

#include <functional>
#include <vector>

namespace xpsim {

class InputScript {
public:
    explicit InputScript(WindowManager& windows) : windows_(windows) {}

    // Starts an action in the current frame: its first events run with this frame's
    // runFrame, the rest in later frames. Pop-out and close act at once. Screenshots are
    // not input and are refused, nor is the clipboard. Throws std::invalid_argument (e.g. no such window).
    void start(const WindowAction& action);
    // The events due in this frame, in the order they were scheduled; once a frame,
    // before the flight loops.
    void runFrame();
    bool idle() const { return events_.empty(); }

private:
    void at(int framesFromNow, std::function<void()> event);
    XPLMWindowID window(const std::string& title) const;
    void key(int virtualKey, int character, unsigned flags);

    struct Event {
        long frame;
        std::function<void()> run;
    };
    WindowManager& windows_;
    long frame_ = 0;
    std::vector<Event> events_;  // by frame, then scheduling order
};

}  // namespace xpsim
