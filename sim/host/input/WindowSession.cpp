#include "input/WindowSession.h"

#include "xplm/Simulator.h"

namespace xpsim {

WindowSession::WindowSession(Simulator& sim) : sim_(sim), renderer_(sim.windows()), input_(sim.windows()) {}

void WindowSession::run(const WindowAction& action) {
    if (const auto* shot = std::get_if<ScreenshotAction>(&action)) {
        screenshots_.emplace_back(shot->file);
        return;
    }
    input_.start(action);
}

void WindowSession::beforeFrame() { input_.runFrame(); }

void WindowSession::afterDraw() {
    const auto files = std::move(screenshots_);
    screenshots_.clear();
    for (const auto& file : files) {
        renderer_.saveScreenshot(file);
        sim_.logLine("screenshot " + file.string());
    }
}

}  // namespace xpsim
