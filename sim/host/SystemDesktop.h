// The operating system around xpsim as plug-ins meet it between frames: on Windows the host's
// message queue, the system cursor X-Plane shows and the clipboard; on Linux nothing, since
// there xpsim has no window system.
#pragma once

#include <string>

namespace xpsim {

class Simulator;

class SystemDesktop {
public:
    explicit SystemDesktop(Simulator& sim);
    ~SystemDesktop();
    SystemDesktop(const SystemDesktop&) = delete;
    SystemDesktop& operator=(const SystemDesktop&) = delete;

    // Before the frame's callbacks: the messages the system sent the host's windows.
    void beforeFrame();
    // After them: where no window under the mouse asked for a cursor of its own, X-Plane
    // shows its arrow. Each change of the system cursor is logged as "system cursor: IDC_...
    // (set by the window under the mouse)" or "(X-Plane's own)", and each change of the
    // clipboard's text as "system clipboard: TEXT".
    void afterCallbacks();
    // Puts the text on the system clipboard, as another program would; throws
    // std::invalid_argument where the host has none.
    void setClipboard(const std::string& text);

private:
    Simulator& sim_;
    void* cursor_ = nullptr;      // the system cursor last logged
    bool cursorKnown_ = false;
    bool customCursor_ = false;
    unsigned long clipboardSequence_ = 0;
};

}  // namespace xpsim
