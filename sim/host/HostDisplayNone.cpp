#include "HostDisplay.h"

#include <stdexcept>

namespace xpsim {
namespace {

// No OpenGL context: the windows exist and take their callbacks' state, but nothing draws
// them, so a plug-in's ImGui layer stays inert as it does on Linux without a context.
class NoDisplay : public HostDisplay {
public:
    std::string description() const override { return "OpenGL: none, windows are not drawn"; }
    void run(const WindowAction&) override {
        throw std::invalid_argument("window actions need drawing, which this xpsim does not do");
    }
    void beforeFrame() override {}
    void draw() override {}
};

}  // namespace

std::unique_ptr<HostDisplay> MakeHostDisplay(Simulator&) { return std::make_unique<NoDisplay>(); }

}  // namespace xpsim
