// The ImGui layer in process, as the only plug-in of the simulator stand-in, drawing
// with a real OpenGL context into the simulator's offscreen surfaces.
#pragma once

#include "XPlaneImGui.h"

#include "TempXPlaneRoot.h"
#include "input/InputScript.h"
#include "render/DesktopRenderer.h"
#include "render/GlContext.h"
#include "xplm/Simulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <ostream>

namespace xpsim {
inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "{left " << b.left << ", top " << b.top << ", right " << b.right << ", bottom " << b.bottom << "}";
}
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
}  // namespace xpsim

namespace ui_test {

// System copies of the fonts the plug-in ships.
extern const char* const kOpenSansRegular;
extern const char* const kOpenSansBold;
extern const char* const kMonoFont;

class LayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the layer on this display, with Open Sans 16 as ImGui's default font.
    void startLayer(const xpsim::Display& display = {});
    void stopLayer();
    // Registers a draw callback with the next id; returns it.
    XPlaneImGui::DrawCallback addDraw(std::function<void()> draw, const bool* visible = nullptr);

    // Whole frames: the input due, the flight loops, then the windows drawn.
    void frame(int count = 1);
    // Runs a window action as the scenario would (mouse and keys in global units).
    void act(const xpsim::WindowAction& action) { input_->start(action); }
    xpsim::Image screenshot() const { return renderer_->capture(); }

    // Calls into the plug-in API as the plug-in.
    template <class F>
    auto asPlugin(F f) {
        xpsim::PluginScope scope(sim().plugins(), plugin_);
        return f();
    }

    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
    xpsim::WindowManager& windows() { return sim().windows(); }
    // A window of the plug-in's own, not the layer's: visible, undecorated, with only a
    // click callback (or none).
    XPLMWindowID createPlainWindow(xpsim::Box geometry, XPLMWindowLayer layer,
                                   XPLMHandleMouseClick_f click = nullptr);
    // The X-Plane window titled with the ImGui window's name; fails the test when none.
    XPLMWindowID windowOf(std::string_view name);
    xpsim::WindowInfo infoOf(std::string_view name);
    // Lines of the simulator's log (XPLMDebugString) holding the text, since the start.
    std::vector<std::string> logLines(std::string_view containing) const;
    const selvara_test::TempXPlaneRoot& root() const { return *root_; }
    // The plug-in library's folder (lin_x64), where imgui.ini lives.
    std::filesystem::path libraryFolder() const;

private:
    static std::unique_ptr<xpsim::GlContext> gl_;
    std::unique_ptr<selvara_test::TempXPlaneRoot> root_;
    std::unique_ptr<xpsim::DesktopRenderer> renderer_;
    std::unique_ptr<xpsim::InputScript> input_;
    xpsim::PluginId plugin_ = xpsim::kNoPluginId;
    bool started_ = false;
};

// Screen geometry helpers: global units to the screenshot's pixels (top row first).
struct PixelPoint {
    int x = 0;
    int y = 0;
};
PixelPoint ToPixel(const xpsim::Display& display, int globalX, int globalY);
// 8-bit value of a colour channel as ImGui's renderer writes it.
int Channel(float value);
bool Near(xpsim::Pixel p, float r, float g, float b, int tolerance = 2);

}  // namespace ui_test
