// Monitors side by side in OS pixels, one scale to global units, and what the plug-in
// API reports of them.
#include "WindowTestFixture.h"

#include <tuple>

#include "support/TestNames.h"

namespace windows_test {
namespace {

using xpsim::Box;
using xpsim::Display;

// Boxes are given as left, top, right, bottom with y pointing up, so top is the larger number: a
// single 1920x1080 monitor is {0, 1080, 1920, 0}.
struct Layout {
    const char* spec;
    std::vector<Box> os;
    std::vector<Box> global;
    // The box around all the monitors in global units.
    Box desktopGlobal;
};

// gtest finds this by argument-dependent lookup and prints the spec on failure; without it the
// report would dump the struct's raw bytes.
void PrintTo(const Layout& layout, std::ostream* os) {
    *os << "monitors " << layout.spec;
}

class DisplayLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(DisplayLayoutTest, MonitorsLieSideBySideWithTopsAligned) {
    const Layout& layout = GetParam();
    const Display display = Display::Parse(layout.spec);
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected count.
    ASSERT_EQ(display.monitors().size(), layout.os.size());
    for (std::size_t i = 0; i < layout.os.size(); ++i) {
        EXPECT_EQ(display.monitors()[i].index, static_cast<int>(i));
        EXPECT_EQ(display.monitors()[i].os, layout.os[i]) << "monitor " << i;
        EXPECT_EQ(display.monitors()[i].global, layout.global[i]) << "monitor " << i;
    }
    EXPECT_EQ(display.desktopGlobal(), layout.desktopGlobal);
}

// In the last layout the taller monitor sets the desktop height of 1024, so the 720 high one gets
// its bottom at 1024 - 720 = 304 to keep the tops level. The one scale at the end of the spec
// divides both monitors: 304 / 2 = 152, 1280 / 2 = 640.
INSTANTIATE_TEST_SUITE_P(
    Specs, DisplayLayoutTest,
    ::testing::Values(
        Layout{"1920x1080", {{0, 1080, 1920, 0}}, {{0, 1080, 1920, 0}}, {0, 1080, 1920, 0}},
        Layout{"2x1920x1080@1.5",
               {{0, 1080, 1920, 0}, {1920, 1080, 3840, 0}},
               {{0, 720, 1280, 0}, {1280, 720, 2560, 0}},
               {0, 720, 2560, 0}},
        Layout{"1280x720,1280x1024@2",
               {{0, 1024, 1280, 304}, {1280, 1024, 2560, 0}},
               {{0, 512, 640, 152}, {640, 512, 1280, 0}},
               {0, 512, 1280, 0}}),
    [](const auto& param) { return selvara_test::PhraseName(param.param.spec); });

class BadSpecTest : public ::testing::TestWithParam<const char*> {};

// Another exception type is not caught here and fails the test, so callers can rely on
// std::invalid_argument.
TEST_P(BadSpecTest, IsRefusedWithTheSpecInTheMessage) {
    try {
        Display::Parse(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("monitors '"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Specs, BadSpecTest,
                         ::testing::Values("", "1920", "1920x", "x1080", "0x1080", "1920x1080@0", "1920x1080@-1",
                                           "1920x1080@", "1920x1080@x", "3x2x1920x1080", "17x640x480", "1920x1080,"));

TEST_F(WindowTest, PluginApiReportsTheMonitorsInBothSpaces) {
    windows().setDisplay(Display::Parse("2x1920x1080@1.5"));
    // The XPLM calls below run as the plug-in for as long as this scope lives, which is to the end
    // of the test.
    auto scope = sim().asPlugin(plugin);
    using Row = std::tuple<int, Box>;
    std::vector<Row> global, os;
    // The API takes a plain function pointer, so the lambda cannot capture; the vector travels
    // through the ref argument instead.
    XPLMGetAllMonitorBoundsGlobal(
        [](int i, int l, int t, int r, int b, void* ref) { static_cast<std::vector<Row>*>(ref)->push_back({i, {l, t, r, b}}); },
        &global);
    XPLMGetAllMonitorBoundsOS(
        [](int i, int l, int t, int r, int b, void* ref) { static_cast<std::vector<Row>*>(ref)->push_back({i, {l, t, r, b}}); },
        &os);
    EXPECT_EQ(global, (std::vector<Row>{{0, {0, 720, 1280, 0}}, {1, {1280, 720, 2560, 0}}}));
    EXPECT_EQ(os, (std::vector<Row>{{0, {0, 1080, 1920, 0}}, {1, {1920, 1080, 3840, 0}}}));
    Box screen;
    XPLMGetScreenBoundsGlobal(&screen.left, &screen.top, &screen.right, &screen.bottom);
    EXPECT_EQ(screen, (Box{0, 720, 2560, 0}));
    int width = 0, height = 0;
    XPLMGetScreenSize(&width, &height);  // the main monitor
    // 1920 / 1.5, the width of one monitor and not the 2560 of the whole desktop.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

TEST_F(WindowTest, WindowOSGeometryIsItsGlobalGeometryScaled) {
    windows().setDisplay(Display::Parse("2x1920x1080@1.5"));
    Recorder r;
    // Lies on the second monitor. Times 1.5 this is 1950, 900, 2250, 600, the OS box expected
    // below.
    XPLMWindowID w = create(r, {1300, 600, 1500, 400});
    auto scope = sim().asPlugin(plugin);
    Box os;
    XPLMGetWindowGeometryOS(w, &os.left, &os.top, &os.right, &os.bottom);
    EXPECT_EQ(os, (Box{1950, 900, 2250, 600}));
    // The way back divides by 1.5: 300, 600, 900, 300 become 200, 400, 600, 200. It also carries
    // the window over to the first monitor.
    XPLMSetWindowGeometryOS(w, 300, 600, 900, 300);
    Box global;
    XPLMGetWindowGeometry(w, &global.left, &global.top, &global.right, &global.bottom);
    EXPECT_EQ(global, (Box{200, 400, 600, 200}));
}

TEST_F(WindowTest, MouseLocationIsWhereTheUserMovedIt) {
    // The point is given in global units, so it reads back without scaling.
    windows().moveMouse(321, 123);
    auto scope = sim().asPlugin(plugin);
    int x = 0, y = 0;
    XPLMGetMouseLocationGlobal(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
}

}  // namespace
}  // namespace windows_test
