// The window side of an xpsim run: drawing into offscreen framebuffers, the scenario's
// window actions as user input, and screenshots.
#pragma once

#include "input/InputScript.h"
#include "input/WindowActions.h"
#include "render/DesktopRenderer.h"

#include <filesystem>
#include <vector>

namespace xpsim {

class Simulator;

class WindowSession {
public:
    // Needs a current OpenGL context for as long as it lives.
    explicit WindowSession(Simulator& sim);

    // A scenario step; throws std::invalid_argument when it cannot be carried out.
    void run(const WindowAction& action);
    // Before the frame's flight loops: the input events due now.
    void beforeFrame();
    // After the frame's windows are drawn: the screenshots asked for in this frame.
    // Throws std::runtime_error when a file cannot be written.
    void afterDraw();

    DesktopRenderer& renderer() { return renderer_; }

private:
    Simulator& sim_;
    DesktopRenderer renderer_;
    InputScript input_;
    std::vector<std::filesystem::path> screenshots_;
};

}  // namespace xpsim
