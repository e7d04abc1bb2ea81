#include "HostDisplay.h"

#include "SystemDesktop.h"
#include "input/WindowSession.h"
#include "render/GlContext.h"
#include "xplm/Simulator.h"

#include <GL/gl.h>

#include <stdexcept>

namespace xpsim {
namespace {

class GlDisplay : public HostDisplay {
public:
    explicit GlDisplay(Simulator& sim) : sim_(sim), session_(sim), desktop_(sim) {}

    std::string description() const override { return "OpenGL " + gl_.description(); }
    void run(const WindowAction& action) override {
        if (const auto* clipboard = std::get_if<ClipboardAction>(&action)) return desktop_.setClipboard(clipboard->text);
        session_.run(action);
    }
    void beforeFrame() override {
        desktop_.beforeFrame();
        session_.beforeFrame();
    }
    void draw() override {
        desktop_.afterCallbacks();
        // Nothing is ever shown, so nothing else ends a frame that drew windows: without this,
        // llvmpipe queues frame after frame and the process grows by megabytes a second while
        // a window is open. A frame that only cleared the desktop has nothing to wait for.
        if (sim_.windows().drawWindows() > 0) glFinish();
        session_.afterDraw();
    }

private:
    Simulator& sim_;
    GlContext gl_;            // made first, released last
    WindowSession session_;  // draws with gl_
    SystemDesktop desktop_;
};

}  // namespace

std::unique_ptr<HostDisplay> MakeHostDisplay(Simulator& sim) {
#ifdef _WIN32
    // Under Wine without a display there is no window to make a context on.
    try {
        return std::make_unique<GlDisplay>(sim);
    } catch (const std::runtime_error& e) {
        return MakeNoDisplay(e.what());
    }
#else
    return std::make_unique<GlDisplay>(sim);
#endif
}

}  // namespace xpsim
