// Window records as a plug-in sees them: positioning modes, visibility, z-order and the
// keyboard focus.
#include "WindowTestFixture.h"

namespace windows_test {
namespace {

using xpsim::Box;
using xpsim::Display;

// Reads the box as the plug-in sees it. For a popped-out window this differs from
// info(w).geometry, which is in global units, so the tests below compare the two separately.
Box Geometry(XPLMWindowID w) {
    Box b;
    XPLMGetWindowGeometry(w, &b.left, &b.top, &b.right, &b.bottom);
    return b;
}

// A mode and monitor to set, with the box that Geometry must return afterwards. A monitor of -1
// names no particular one.
struct ModeCase {
    XPLMWindowPositioningMode mode;
    int monitor;
    Box expected;
};

// Serves both the failure text and the test names. The results must therefore hold nothing but
// letters and digits, and a mode missing from the switch would show up as "Unknown".
const char* ModeName(XPLMWindowPositioningMode mode) {
    switch (mode) {
        case xplm_WindowPositionFree: return "Free";
        case xplm_WindowCenterOnMonitor: return "CenterOnMonitor";
        case xplm_WindowFullScreenOnMonitor: return "FullScreenOnMonitor";
        case xplm_WindowFullScreenOnAllMonitors: return "FullScreenOnAllMonitors";
        case xplm_WindowPopOut: return "PopOut";
        case xplm_WindowVR: return "VR";
        default: return "Unknown";
    }
}

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << ModeName(c.mode) << ", monitor " << c.monitor;
}

class PositioningTest : public WindowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PositioningTest, ModePlacesTheWindow) {
    windows().setDisplay(Display::Parse("2x1000x800"));
    Recorder r;
    XPLMWindowID w = create(r, {10, 500, 210, 400});
    auto scope = sim().asPlugin(plugin);
    // The window starts 200 wide and 100 high, on two monitors of 1000 by 800 side by side, so the
    // expected boxes follow from those sizes.
    XPLMSetWindowPositioningMode(w, GetParam().mode, GetParam().monitor);
    EXPECT_EQ(Geometry(w), GetParam().expected);
}

// Centring keeps the size: the middle of monitor 1 is 1500, 400, which gives 1400 to 1600 and 450
// to 350. With -1 the window is centred on the first monitor. The popped-out case keeps its place,
// but its left edge reads 10 + 2000 + 1000 = 3010.
INSTANTIATE_TEST_SUITE_P(
    Modes, PositioningTest,
    ::testing::Values(ModeCase{xplm_WindowPositionFree, -1, {10, 500, 210, 400}},
                      ModeCase{xplm_WindowCenterOnMonitor, 1, {1400, 450, 1600, 350}},
                      ModeCase{xplm_WindowCenterOnMonitor, -1, {400, 450, 600, 350}},
                      ModeCase{xplm_WindowFullScreenOnMonitor, 1, {1000, 800, 2000, 0}},
                      ModeCase{xplm_WindowFullScreenOnAllMonitors, -1, {0, 800, 2000, 0}},
                      // Reported in its own coordinates, right of the 2000-wide desktop.
                      ModeCase{xplm_WindowPopOut, -1, {3010, 500, 3210, 400}}),
    [](const auto& param) {
        // The monitor is added to the name when one is given, which keeps the two centring cases
        // apart as CenterOnMonitor and CenterOnMonitor_1. GoogleTest requires names to be unique.
        const ModeCase& c = param.param;
        return ModeName(c.mode) + (c.monitor < 0 ? std::string() : "_" + std::to_string(c.monitor));
    });

TEST_F(WindowTest, PoppedOutWindowKeepsItsPlaceInOSPixelsAndComesBack) {
    windows().setDisplay(Display::Parse("1920x1080@2"));
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    windows().popOut(w);
    auto scope = sim().asPlugin(plugin);
    EXPECT_EQ(XPLMWindowIsPoppedOut(w), 1);
    // OS pixels are the global units times the scale of 2, so left 100 becomes 200 and top 500
    // becomes 1000.
    EXPECT_EQ(info(w).os, (Box{200, 1000, 800, 600}));
    // The OS window is resized: its global geometry follows at the scale, and X-Plane
    // reports it in the window's own coordinates, right of the 960-wide desktop.
    XPLMSetWindowGeometryOS(w, 200, 1000, 1000, 500);
    // The pixels are halved: the width of 800 becomes 400 and the height of 500 becomes 250.
    EXPECT_EQ(info(w).geometry, (Box{100, 500, 500, 250}));
    // The horizontal offset is 960 + 1000, so left 100 reads as 2060.
    EXPECT_EQ(Geometry(w), (Box{2060, 500, 2460, 250}));
    // Set in those coordinates, it moves on the monitors.
    XPLMSetWindowGeometry(w, 2070, 500, 2470, 250);
    EXPECT_EQ(info(w).geometry, (Box{110, 500, 510, 250}));
    // Moves the window back to global left 100, so the check after it returns to the simulator
    // compares with the earlier place.
    XPLMSetWindowGeometry(w, 2060, 500, 2460, 250);
    XPLMSetWindowPositioningMode(w, xplm_WindowPositionFree, -1);
    EXPECT_EQ(XPLMWindowIsPoppedOut(w), 0);
    // Back inside the simulator, the plug-in reads global units again, without the offset, and the
    // size set while popped out is kept.
    EXPECT_EQ(Geometry(w), (Box{100, 500, 500, 250}));
}

TEST_F(WindowTest, HidingTheFocusedWindowTellsItThatItLostTheKeyboard) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    auto scope = sim().asPlugin(plugin);
    XPLMTakeKeyboardFocus(w);
    EXPECT_EQ(XPLMHasKeyboardFocus(w), 1);
    // A null window asks whether X-Plane itself has the keyboard, which is not so while a window
    // holds it.
    EXPECT_EQ(XPLMHasKeyboardFocus(nullptr), 0);
    XPLMSetWindowIsVisible(w, 0);
    const auto keys = r.only("key");
    // One call in all: gaining the focus made none, and losing it made this one.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].extra2, 1001);  // the losing-focus flag
    EXPECT_EQ(XPLMHasKeyboardFocus(nullptr), 1);
    EXPECT_EQ(windows().info(w).has_value(), true) << "hidden, not destroyed";
}

TEST_F(WindowTest, FocusMovingOnTellsOnlyTheWindowThatHadIt) {
    Recorder a, b;
    XPLMWindowID wa = create(a, {100, 500, 400, 300});
    XPLMWindowID wb = create(b, {500, 500, 800, 300});
    auto scope = sim().asPlugin(plugin);
    XPLMTakeKeyboardFocus(wa);
    XPLMTakeKeyboardFocus(wb);
    XPLMTakeKeyboardFocus(wb);  // no change, no call
    // The first window was told once, when the second took over. The second hears nothing until
    // the focus goes back to X-Plane below.
    EXPECT_EQ(a.only("key").size(), 1u);
    EXPECT_EQ(b.only("key").size(), 0u);
    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_EQ(b.only("key").size(), 1u);
    EXPECT_EQ(b.only("key")[0].as, plugin) << "called as its owner";
}

TEST_F(WindowTest, DestroyedWindowGivesTheKeyboardBackWithoutACallback) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    auto scope = sim().asPlugin(plugin);
    XPLMTakeKeyboardFocus(w);
    XPLMDestroyWindow(w);
    // Unlike hiding, destroying a focused window makes no losing-focus call, so a plug-in cannot
    // rely on one for its clean-up.
    EXPECT_TRUE(r.only("key").empty());
    EXPECT_EQ(XPLMHasKeyboardFocus(nullptr), 1);
    EXPECT_EQ(XPLMGetWindowIsVisible(w), 0) << "an old handle reads as gone";
}

TEST_F(WindowTest, BringToFrontStaysWithinTheWindowsLayer) {
    Recorder a, b, modal;
    XPLMWindowID wa = create(a, {0, 500, 300, 300});
    // Created between the other two, yet listed last: the layer comes before the order of
    // creation.
    XPLMWindowID wm = create(modal, {0, 500, 300, 300}, xplm_WindowDecorationNone, xplm_WindowLayerModal);
    XPLMWindowID wb = create(b, {0, 500, 300, 300});
    auto scope = sim().asPlugin(plugin);
    EXPECT_EQ(windows().windows(), (std::vector<XPLMWindowID>{wa, wb, wm}));
    EXPECT_EQ(XPLMIsWindowInFront(wb), 1);
    EXPECT_EQ(XPLMIsWindowInFront(wa), 0);
    // The first window passes the second but stays behind the modal one. Being in front is judged
    // within a layer, so two windows can both answer 1.
    XPLMBringWindowToFront(wa);
    EXPECT_EQ(windows().windows(), (std::vector<XPLMWindowID>{wb, wa, wm}));
    EXPECT_EQ(XPLMIsWindowInFront(wa), 1);
    EXPECT_EQ(XPLMIsWindowInFront(wm), 1) << "front of its own layer";
}

TEST_F(WindowTest, PoppedOutWindowsStackAboveTheSimulatorsWindows) {
    Recorder a, b;
    XPLMWindowID wa = create(a, {0, 500, 300, 300});
    XPLMWindowID wb = create(b, {0, 500, 300, 300});
    windows().popOut(wa);
    auto scope = sim().asPlugin(plugin);
    // The second window is already the front one inside the simulator, and raising it does not
    // lift it over the popped-out one.
    XPLMBringWindowToFront(wb);
    EXPECT_EQ(windows().windows(), (std::vector<XPLMWindowID>{wb, wa}));
}

TEST_F(WindowTest, TitleRefconAndLimitsAreKept) {
    Recorder r;
    XPLMWindowID w = create(r, {0, 500, 300, 300});
    auto scope = sim().asPlugin(plugin);
    XPLMSetWindowTitle(w, "Selvara");
    XPLMSetWindowResizingLimits(w, 100, 60, 4000, 4000);
    int other = 0;
    // From here on the callbacks would take this int for a Recorder, so no frame or input may
    // follow in this test.
    XPLMSetWindowRefCon(w, &other);
    EXPECT_EQ(info(w).title, "Selvara");
    EXPECT_EQ(info(w).minWidth, 100);
    EXPECT_EQ(info(w).maxHeight, 4000);
    EXPECT_EQ(XPLMGetWindowRefCon(w), &other);
    EXPECT_EQ(windows().findByTitle("Selvara"), w);
}

}  // namespace
}  // namespace windows_test
