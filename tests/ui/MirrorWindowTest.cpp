// Every top-level ImGui window gets an X-Plane window of its own, one frame after it is
// first drawn, and X-Plane's geometry rules it from then on.
#include "LayerFixture.h"
#include "ProbePanel.h"

#include "imgui.h"
#include "imgui_internal.h"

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

TEST_F(MirrorWindowTest, SteadyFramesKeepTheSameXPlaneWindow) {
    startLayer();
    addProbeWindow();
    frame(3);
    const auto before = windows().windows();
    ASSERT_EQ(before.size(), 1u);
    frame(100);
    EXPECT_EQ(windows().windows(), before);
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


// The probe panel, for the tests that move, pop up, close and pop out windows.
class ProbeWindowTest : public LayerTest {
protected:
    void start(const xpsim::Display& display = {}) {
        startLayer(display);
        addDraw([this] { probe.draw(); });
        frame(3);
    }
    const xpsim::Display& display() { return windows().display(); }
    ProbePanel probe;
};

TEST_F(ProbeWindowTest, DraggingTheTitleBarMovesTheXPlaneWindowAndTheImGuiWindowTogether) {
    start();
    XPLMWindowID w = windowOf(ProbePanel::kName);
    const xpsim::Box bar = windows().titleBar(w).value();
    const int y = bar.top - 5;
    act(xpsim::DragAction{bar.left + 50, y, bar.left + 250, y - 100, xpsim::PointerButton::Left, 5});
    frame(8);
    const xpsim::Box moved = windows().info(w)->geometry;
    EXPECT_EQ(moved, (xpsim::Box{300, 900, 700, 600}));
    // ImGui's window sits on the X-Plane window: (left, screen top - top).
    EXPECT_FLOAT_EQ(probe.window.min.x, 300.0f);
    EXPECT_FLOAT_EQ(probe.window.min.y, 180.0f);
    EXPECT_FLOAT_EQ(probe.window.max.x, 700.0f);
    EXPECT_FLOAT_EQ(probe.window.max.y, 480.0f);
    const auto shot = screenshot();
    const PixelPoint inside = ToPixel(display(), 500, 610);
    EXPECT_TRUE(Near(shot.at(inside.x, inside.y), 0.176f, 0.176f, 0.18f)) << shot.at(inside.x, inside.y);
    const PixelPoint oldPlace = ToPixel(display(), 150, 650);
    EXPECT_EQ(shot.at(oldPlace.x, oldPlace.y), xpsim::DesktopRenderer::kDesktopColour);
}

TEST_F(ProbeWindowTest, PopupGetsItsOwnUndecoratedWindowAndItsParentComesToTheFrontWhenItCloses) {
    start();
    // Another plug-in window is raised over the probe while the combo is open.
    XPLMWindowID otherWindow = createPlainWindow({1200, 300, 1300, 200}, xplm_WindowLayerFloatingWindows);

    const GlobalPoint combo = Centre(display(), probe.combo);
    act(xpsim::MouseMoveAction{combo.x, combo.y});
    frame();
    act(xpsim::ClickAction{combo.x, combo.y, xpsim::PointerButton::Left, 1});
    frame(4);
    XPLMWindowID popupWindow = nullptr;
    for (XPLMWindowID id : windows().windows()) {
        if (windows().info(id)->title.empty() && id != otherWindow) popupWindow = id;
    }
    ASSERT_NE(popupWindow, nullptr) << "a window for the open combo";
    const auto info = windows().info(popupWindow).value();
    EXPECT_EQ(info.decoration, xplm_WindowDecorationNone);
    // ImGui's popup rectangle grown by 4 units on every side.
    const ImGuiWindow* imPopup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(imPopup, nullptr);
    const int left = static_cast<int>(imPopup->Pos.x), top = 1080 - static_cast<int>(imPopup->Pos.y);
    EXPECT_EQ(info.geometry, (xpsim::Box{left - 4, top + 4, left + static_cast<int>(imPopup->Size.x) + 4,
                                         top - static_cast<int>(imPopup->Size.y) - 4}));
    asPlugin([&] { XPLMBringWindowToFront(otherWindow); });

    // Picking an item closes the popup.
    const int itemY = info.geometry.top - 4 - 40;  // the second item of three
    act(xpsim::MouseMoveAction{combo.x, itemY});
    frame();
    act(xpsim::ClickAction{combo.x, itemY, xpsim::PointerButton::Left, 1});
    frame(4);
    EXPECT_EQ(probe.comboItem, 1);
    EXPECT_FALSE(windows().info(popupWindow).has_value()) << "its X-Plane window is gone";
    EXPECT_EQ(windows().windows().back(), windowOf(ProbePanel::kName)) << "the window it came from is in front";
}

const char* ClosedName = nullptr;
int ClosedCalls = 0;
ProbePanel* ClosingProbe = nullptr;
void OnClosed(const char* name) {
    ++ClosedCalls;
    ClosedName = name;
    if (ClosingProbe) ClosingProbe->shown = false;  // as the status window does
}

TEST_F(ProbeWindowTest, CloseBoxTellsTheHookOnceAndTheWindowStaysClosed) {
    start();
    ClosedCalls = 0;
    ClosingProbe = &probe;
    XPlaneImGui::SetWindowClosedHook(OnClosed);
    act(xpsim::CloseAction{ProbePanel::kName});
    frame(5);
    EXPECT_EQ(ClosedCalls, 1);
    EXPECT_EQ(windows().findByTitle(ProbePanel::kName), nullptr);
    EXPECT_EQ(windows().windowCount(), 0) << "no window made again for the closing frames";
    ClosingProbe = nullptr;
}

TEST_F(ProbeWindowTest, ShutdownDestroysOpenWindowsWithoutTheClosedHook) {
    start();
    ClosedCalls = 0;
    ClosingProbe = nullptr;
    XPlaneImGui::SetWindowClosedHook(OnClosed);
    ASSERT_EQ(windows().windowCount(), 1);
    const int loops = sim().flightLoops().liveCount();
    stopLayer();
    EXPECT_EQ(windows().windowCount(), 0);
    EXPECT_EQ(ClosedCalls, 0);
    EXPECT_EQ(sim().flightLoops().liveCount(), loops - 1);
    EXPECT_EQ(logLines("[INFO] ImGui shutdown for X-Plane.").size(), 1u);
}

TEST_F(ProbeWindowTest, PoppedOutWindowIsTheWholeImGuiWindowAtTheOrigin) {
    start(xpsim::Display::Parse("1920x1080@2"));
    XPLMWindowID w = windowOf(ProbePanel::kName);
    windows().popOut(w);
    frame(3);
    // Its OS window is the in-simulator size in pixels: 800x600 at scale 2.
    EXPECT_EQ(windows().info(w)->os.width(), 800);
    EXPECT_FLOAT_EQ(probe.window.min.x, 0.0f);
    EXPECT_FLOAT_EQ(probe.window.min.y, 0.0f);
    EXPECT_FLOAT_EQ(probe.window.max.x, 400.0f);
    EXPECT_FLOAT_EQ(probe.window.max.y, 300.0f);
    const auto shot = screenshot();
    const xpsim::Box os = windows().info(w)->os;
    const int top = windows().display().desktopOS().top;
    EXPECT_TRUE(Near(shot.at(os.left + 400, top - os.top + 300), 0.176f, 0.176f, 0.18f));
}

TEST_F(ProbeWindowTest, FramebufferScaleComesFromTheFirstDrawAndReachesImGuiTheNextFrame) {
    start(xpsim::Display::Parse("1920x1080@2"));
    // start() ran three frames: the first draw was in the second one.
    EXPECT_FLOAT_EQ(probe.framebufferScale, 2.0f);
    EXPECT_FLOAT_EQ(probe.window.max.x - probe.window.min.x, 400.0f) << "sizes stay in global units";
}

TEST_F(ProbeWindowTest, WindowOnTheSecondOfTwoEqualMonitorsIsDrawnThere) {
    start(xpsim::Display::Parse("2x1280x720"));
    XPLMWindowID w = windowOf(ProbePanel::kName);
    asPlugin([&] { XPLMSetWindowGeometry(w, 1500, 600, 1900, 300); });
    frame(2);
    const auto shot = screenshot();
    const PixelPoint inside = ToPixel(display(), 1700, 320);
    EXPECT_TRUE(Near(shot.at(inside.x, inside.y), 0.176f, 0.176f, 0.18f)) << shot.at(inside.x, inside.y);
}

TEST_F(ProbeWindowTest, WindowDraggedAcrossAMonitorBorderKeepsItsOffsetToTheMouse) {
    start(xpsim::Display::Parse("2x1280x720"));
    XPLMWindowID w = windowOf(ProbePanel::kName);
    // Moved on the first monitor with the mouse 50 right of and 10 below its corner.
    windows().moveMouse(160, 630);
    asPlugin([&] { XPLMSetWindowGeometry(w, 110, 640, 510, 340); });
    frame();
    // The mouse is on the second monitor, X-Plane left the corner behind on the first.
    windows().moveMouse(1300, 600);
    asPlugin([&] { XPLMSetWindowGeometry(w, 1000, 650, 1400, 350); });
    frame();
    EXPECT_EQ(windows().info(w)->geometry, (xpsim::Box{1250, 610, 1650, 310}));
    EXPECT_FLOAT_EQ(probe.window.min.x, 1250.0f) << "and ImGui's window with it";
}

}  // namespace
}  // namespace ui_test
