// Every top-level ImGui window gets an X-Plane window of its own, one frame after it is
// first drawn, and X-Plane's geometry rules it from then on.
#include "LayerFixture.h"

#include "imgui.h"

namespace ui_test {
namespace {

class MirrorWindowTest : public LayerTest {
protected:
    // "Probe" at ImGui (100, 80), 300x200, while `shown`.
    void addProbeWindow(ImVec2 pos = ImVec2(100.0f, 80.0f), ImVec2 size = ImVec2(300.0f, 200.0f)) {
        addDraw([this, pos, size] {
            if (!shown) return;
            ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
            ImGui::Begin("Probe");
            ImGui::TextUnformatted("hello");
            ImGui::End();
        });
    }
    bool shown = true;
};

TEST_F(MirrorWindowTest, NewWindowGetsItsXPlaneWindowOneFrameLaterAtItsImGuiRectangle) {
    startLayer();
    addProbeWindow();
    frame();  // first drawn
    EXPECT_EQ(windows().findByTitle("Probe"), nullptr);
    frame();
    const auto info = infoOf("Probe");
    // ImGui's (100, 80) from the desktop's top-left corner, y down; the desktop is
    // 1920x1080 boxels with y up.
    EXPECT_EQ(info.geometry, (xpsim::Box{100, 1000, 400, 800}));
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.decoration, xplm_WindowDecorationRoundRectangle);
    EXPECT_EQ(info.layer, xplm_WindowLayerFloatingWindows);
    EXPECT_FALSE(info.poppedOut);
    EXPECT_EQ(info.minWidth, 100);
    EXPECT_EQ(info.minHeight, 60);
    EXPECT_EQ(info.maxWidth, 4000);
    EXPECT_EQ(info.maxHeight, 4000);
}

TEST_F(MirrorWindowTest, WindowNoLongerDrawnKeepsItsXPlaneWindowOneMoreFrame) {
    startLayer();
    addProbeWindow();
    frame(3);
    ASSERT_NE(windows().findByTitle("Probe"), nullptr);
    shown = false;
    frame();  // not drawn, but it was active in the frame before
    EXPECT_NE(windows().findByTitle("Probe"), nullptr);
    frame();
    EXPECT_EQ(windows().findByTitle("Probe"), nullptr);
    EXPECT_EQ(windows().windowCount(), 0);
}

TEST_F(MirrorWindowTest, WindowOffEveryMonitorIsPlacedOnTheFirstOne) {
    // Tops aligned: below the short first monitor the desktop has no monitor at all.
    startLayer(xpsim::Display::Parse("1280x720,1280x1024"));
    addProbeWindow(ImVec2(100.0f, 900.0f), ImVec2(250.0f, 100.0f));
    frame(2);
    // First monitor: 0..1280 x 304..1024; 40 in from its top-left corner, with its own size.
    EXPECT_EQ(infoOf("Probe").geometry, (xpsim::Box{40, 984, 290, 884}));
}

TEST_F(MirrorWindowTest, XPlaneGeometryMovesAndSizesTheImGuiWindow) {
    startLayer();
    ImVec2 pos, size;
    addDraw([&] {
        ImGui::SetNextWindowPos(ImVec2(100.0f, 80.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Probe");
        pos = ImGui::GetWindowPos();
        size = ImGui::GetWindowSize();
        ImGui::End();
    });
    frame(2);
    asPlugin([&] { XPLMSetWindowGeometry(windowOf("Probe"), 500, 700, 900, 400); });
    frame();
    EXPECT_FLOAT_EQ(pos.x, 500.0f);
    EXPECT_FLOAT_EQ(pos.y, 1080.0f - 700.0f);
    EXPECT_FLOAT_EQ(size.x, 400.0f);
    EXPECT_FLOAT_EQ(size.y, 300.0f);
}

}  // namespace
}  // namespace ui_test
