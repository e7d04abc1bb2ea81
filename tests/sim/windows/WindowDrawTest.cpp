// Each frame every visible window draws once per monitor it is on, with the viewport
// over that monitor's OS pixels, and a popped-out window into its own surface; the
// screenshot puts the surfaces together as the OS desktop.
#include "WindowTestFixture.h"

#include "render/DesktopRenderer.h"
#include "render/GlContext.h"

#include <memory>

namespace windows_test {
namespace {

using xpsim::Box;
using xpsim::DesktopRenderer;
using xpsim::Display;
using xpsim::Pixel;

class WindowDrawTest : public WindowTest {
protected:
    static void SetUpTestSuite() { gl_ = std::make_unique<xpsim::GlContext>(); }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        WindowTest::SetUp();
        windows().setDisplay(Display::Parse("800x600,640x480@2"));
        renderer_ = std::make_unique<DesktopRenderer>(windows());
    }
    void TearDown() override {
        renderer_.reset();
        WindowTest::TearDown();
    }
    xpsim::Image drawAndCapture() {
        windows().drawWindows();
        return renderer_->capture();
    }
    static Pixel Opaque(xpsim::Rgb c) { return {c.r, c.g, c.b, 255}; }

    static std::unique_ptr<xpsim::GlContext> gl_;
    std::unique_ptr<DesktopRenderer> renderer_;
};

std::unique_ptr<xpsim::GlContext> WindowDrawTest::gl_;

TEST_F(WindowDrawTest, WindowDrawsOncePerMonitorItIsOnWithThatMonitorsViewport) {
    // Global: monitor 0 is 0..400 x 0..300, monitor 1 400..720 x 60..300.
    Recorder across, onFirst, hidden;
    create(across, {350, 250, 450, 150});
    create(onFirst, {10, 250, 100, 150});
    XPLMWindowID h = create(hidden, {10, 250, 100, 150});
    {
        auto scope = sim().asPlugin(plugin);
        XPLMSetWindowIsVisible(h, 0);
    }
    windows().drawWindows();
    const auto draws = across.only("draw");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].extra, 800);
    EXPECT_EQ(draws[0].extra2, 600);
    EXPECT_EQ(draws[1].extra, 640);
    EXPECT_EQ(draws[1].extra2, 480);
    EXPECT_EQ(draws[0].as, plugin);
    EXPECT_EQ(onFirst.only("draw").size(), 1u);
    EXPECT_TRUE(hidden.only("draw").empty());
}

TEST_F(WindowDrawTest, PoppedOutWindowDrawsIntoItsOwnSurfaceOfItsOSSize) {
    Recorder r;
    XPLMWindowID w = create(r, {50, 250, 150, 200});
    windows().popOut(w);
    windows().drawWindows();
    const auto draws = r.only("draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].extra, 200);
    EXPECT_EQ(draws[0].extra2, 100);
}

TEST_F(WindowDrawTest, ScreenshotShowsTheMonitorsWithXPlanesFrameAroundDecoratedWindows) {
    Recorder r;
    XPLMWindowID w = create(r, {500, 250, 600, 150});  // on monitor 1, at scale 2
    const xpsim::Image shot = drawAndCapture();
    ASSERT_EQ(shot.width(), 1440);
    ASSERT_EQ(shot.height(), 600);
    EXPECT_EQ(shot.at(10, 10), DesktopRenderer::kDesktopColour);
    EXPECT_EQ(shot.at(810, 590), DesktopRenderer::kNoMonitorColour) << "below the shorter monitor";
    EXPECT_EQ(shot.at(1430, 470), DesktopRenderer::kDesktopColour);
    // Global to screenshot pixels: x * 2, row 600 - y * 2.
    const Box bar = windows().titleBar(w).value();
    const Box close = windows().closeBox(w).value();
    EXPECT_EQ(shot.at(bar.left * 2 + 40, 600 - (bar.top - 4) * 2), Opaque(xpsim::kTitleBarColour));
    EXPECT_EQ(shot.at((close.left + close.right), 600 - (close.top + close.bottom)), Opaque(xpsim::kCloseBoxColour));
    EXPECT_EQ(shot.at((500 - 2) * 2, 600 - 200 * 2), Opaque(xpsim::kFrameColour)) << "left border";
    // The window's own area is what it drew: nothing here, so the frame shows through.
    EXPECT_EQ(shot.at(550 * 2, 600 - 200 * 2), Opaque(xpsim::kFrameColour));
}

TEST_F(WindowDrawTest, ScreenshotPutsPoppedOutWindowsOnTopAtTheirOSPlace) {
    Recorder r;
    XPLMWindowID w = create(r, {50, 250, 150, 200});
    windows().popOut(w);
    const xpsim::Image shot = drawAndCapture();
    // OS 100..300 x 400..500 (scale 2) on monitor 0: rows 100..200 of the 600.
    EXPECT_EQ(shot.at(110, 110), DesktopRenderer::kNoMonitorColour) << "its own, cleared surface";
    EXPECT_EQ(shot.at(310, 110), DesktopRenderer::kDesktopColour);
}

}  // namespace
}  // namespace windows_test
