/*
 * Implements the host's display with an OpenGL context and a WindowSession. Actions and input go
 * to the session; drawing goes first to the simulator's windows and then back to the session.
 */
#include "HostDisplay.h"

#include "input/WindowSession.h"
#include "render/GlContext.h"
#include "xplm/Simulator.h"

namespace xpsim {
namespace {

class GlDisplay : public HostDisplay {
public:
    explicit GlDisplay(Simulator& sim) : sim_(sim), session_(sim) {}

    std::string description() const override { return "OpenGL " + gl_.description(); }
    void run(const WindowAction& action) override { session_.run(action); }
    void beforeFrame() override { session_.beforeFrame(); }
    void draw() override {
        sim_.windows().drawWindows();
        // Must follow drawWindows(), so that screenshots show this frame's windows.
        session_.afterDraw();
    }

private:
    Simulator& sim_;
    GlContext gl_;            // made first, released last
    WindowSession session_;  // draws with gl_
};

}  // namespace

std::unique_ptr<HostDisplay> MakeHostDisplay(Simulator& sim) { return std::make_unique<GlDisplay>(sim); }

}  // namespace xpsim
