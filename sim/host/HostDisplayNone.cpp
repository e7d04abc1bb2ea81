#include "HostDisplay.h"

#include <stdexcept>
#include <utility>

namespace xpsim {
namespace {

// No OpenGL context: the windows exist and take their callbacks' state, but nothing draws
// them, so a plug-in's ImGui layer stays inert as it does on Linux without a context.
class NoDisplay : public HostDisplay {
public:
    explicit NoDisplay(std::string why) : why_(std::move(why)) {}

    std::string description() const override { return "OpenGL: none, windows are not drawn (" + why_ + ")"; }
    void run(const WindowAction&) override {
        throw std::invalid_argument("window actions need a display to draw on, and this run has none");
    }
    void beforeFrame() override {}
    void draw() override {}

private:
    std::string why_;
};

}  // namespace

std::unique_ptr<HostDisplay> MakeNoDisplay(const std::string& why) { return std::make_unique<NoDisplay>(why); }

}  // namespace xpsim
