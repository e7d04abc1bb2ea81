// The mouse and keyboard reach windows as X-Plane sends them: presses to the front-most
// window that takes them, the rest of the press to that window; X-Plane's own frame
// moves, resizes and closes; keys go to the focused window between the sniffers.
#include "WindowTestFixture.h"

#include <tuple>

#include "support/TestNames.h"

namespace windows_test {
namespace {

using xpsim::Box;
using xpsim::MouseButton;

// Moving first sets the point that the press and the release then use. No move or frame falls
// between them, so a window that takes the press hears two events, down and up, with no drag.
void Click(xpsim::WindowManager& w, int x, int y, MouseButton b = MouseButton::Left) {
    w.moveMouse(x, y);
    w.pressMouse(b);
    w.releaseMouse(b);
}

TEST_F(WindowTest, PressGoesToTheFrontWindowAndItKeepsTheDragsAndTheRelease) {
    Recorder back, front;
    // The window created later lies in front. The press point 250, 400 is inside both boxes: the
    // back one covers x from 100 and y from 300 to 500, the front one x from 200 and y from 250 to
    // 450.
    create(back, {100, 500, 400, 300});
    create(front, {200, 450, 500, 250});
    windows().moveMouse(250, 400);
    windows().pressMouse(MouseButton::Left);
    windows().moveMouse(600, 100);  // outside both: still the front window's
    sim().runFrame();                // a held button drags every frame
    windows().releaseMouse(MouseButton::Left);
    const auto clicks = front.only("click");
    // The four events are the press, a drag from the move, a drag from the frame and the release.
    // The size is asserted before the indexing below, which would otherwise read past the end.
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0].status, xplm_MouseDown);
    EXPECT_EQ(clicks[0].x, 250);
    EXPECT_EQ(clicks[1].status, xplm_MouseDrag);
    EXPECT_EQ(clicks[1].x, 600);
    EXPECT_EQ(clicks[2].status, xplm_MouseDrag);
    EXPECT_EQ(clicks[3].status, xplm_MouseUp);
    // The release is reported at the last mouse position, 600, 100, although that lies outside the
    // window.
    EXPECT_EQ(clicks[3].y, 100);
    EXPECT_EQ(clicks[0].as, plugin);
    EXPECT_TRUE(back.only("click").empty());
}

TEST_F(WindowTest, PressRefusedByTheFrontWindowGoesToTheOneBelow) {
    Recorder back, front;
    // A click callback that returns 0 refuses the press, so the search goes on to the next window
    // below. The Recorder returns 1 unless a test changes this.
    front.clickResult = 0;
    create(back, {100, 500, 400, 300});
    create(front, {200, 450, 500, 250});
    Click(windows(), 250, 400);
    // Front hears the down but no up: the release follows the window that took the press, here the
    // back one.
    EXPECT_EQ(front.only("click").size(), 1u) << "only the refused press";
    const auto clicks = back.only("click");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].status, xplm_MouseDown);
    EXPECT_EQ(clicks[1].status, xplm_MouseUp);
}

TEST_F(WindowTest, RightButtonUsesTheRightClickCallback) {
    Recorder r;
    create(r, {100, 500, 400, 300});
    Click(windows(), 150, 450, MouseButton::Right);
    EXPECT_TRUE(r.only("click").empty());
    // Down and up both arrive through the right-button callback, which the recorder tags "right".
    EXPECT_EQ(r.only("right").size(), 2u);
}

TEST_F(WindowTest, EdgesOfAWindowBelongToIt) {
    Recorder r;
    // Without a decoration there is no frame around the contents, so a point just past an edge
    // belongs to no part of the window.
    create(r, {100, 500, 400, 300}, xplm_WindowDecorationNone);
    // Left and top edges are inside, right and bottom edges are not. For this box x runs from 100
    // to 399 and y from 301 to 500, so 399, 301 is the last corner inside, while x 400 or y 300
    // misses.
    for (const auto& [x, y, inside] : {std::tuple{100, 500, true}, std::tuple{399, 301, true},
                                       std::tuple{400, 400, false}, std::tuple{200, 300, false}}) {
        // The recorder keeps adding events, so it is emptied for each point. Otherwise a miss
        // would still count the clicks of the points before it.
        r.events.clear();
        Click(windows(), x, y);
        EXPECT_EQ(r.only("click").size(), inside ? 2u : 0u) << x << "," << y;
    }
}

TEST_F(WindowTest, TitleBarDragMovesTheWindowWithoutCallingIt) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    const Box bar = windows().titleBar(w).value();
    // The bar sits on top of the contents: its bottom is their top edge, 500, it is 24 high, and
    // it reaches 4 beyond them on the left and the right.
    EXPECT_EQ(bar, (Box{96, 524, 404, 500}));
    windows().moveMouse(200, 510);
    windows().pressMouse(MouseButton::Left);
    windows().moveMouse(260, 470);
    // A second move checks that the shift is taken from the press point and not added up twice.
    // From 200, 510 to 300, 400 is 100 right and 110 down, so left 100 becomes 200 and top 500
    // becomes 390, with the size unchanged.
    windows().moveMouse(300, 400);
    windows().releaseMouse(MouseButton::Left);
    EXPECT_EQ(info(w).geometry, (Box{200, 390, 500, 190}));
    EXPECT_TRUE(r.only("click").empty());
}

// One border drag: the mouse is pressed at the from point and released at the to point, and
// expected is the content box afterwards. The edge text also becomes part of the test's name, so
// it must differ between cases.
struct ResizeCase {
    const char* edge;
    int fromX, fromY, toX, toY;
    Box expected;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter when a case fails. It
// has to stay in the namespace of ResizeCase.
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.edge << ": drag from " << c.fromX << ", " << c.fromY << " to " << c.toX << ", " << c.toY;
}

class ResizeTest : public WindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, BorderDragResizesWithinTheLimits) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    {
        // The limits are set as the owning plug-in. The inner block ends that scope before the
        // mouse input, which comes from the simulator's side.
        auto scope = sim().asPlugin(plugin);
        // The arguments are minimum width and height, then maximum width and height, so the window
        // may be 100 to 500 wide and 60 to 400 high.
        XPLMSetWindowResizingLimits(w, 100, 60, 500, 400);
    }
    const ResizeCase& c = GetParam();
    // The start points lie 2 outside the contents, on the border: 402 is past the right edge at
    // 400, 98 is before the left edge at 100, and 298 is below the bottom at 300.
    windows().moveMouse(c.fromX, c.fromY);
    windows().pressMouse(MouseButton::Left);
    windows().moveMouse(c.toX, c.toY);
    windows().releaseMouse(MouseButton::Left);
    EXPECT_EQ(info(w).geometry, c.expected);
}

// The dragged edge moves by the mouse's distance and is then held to the limits, while the
// opposite edge stays put. Dragging right by 498 would give a width of 798, so the edge stops at
// 600 for the maximum of 500. Dragging left's edge by 292 would leave a width of 8, so it stops at
// 300 for the minimum of 100. The corner moves both edges by 20.
INSTANTIATE_TEST_SUITE_P(
    Edges, ResizeTest,
    ::testing::Values(ResizeCase{"right wider", 402, 400, 452, 400, {100, 500, 450, 300}},
                      ResizeCase{"right beyond the maximum", 402, 400, 900, 400, {100, 500, 600, 300}},
                      ResizeCase{"left narrower than the minimum", 98, 400, 390, 400, {300, 500, 400, 300}},
                      ResizeCase{"bottom lower", 200, 298, 200, 248, {100, 500, 400, 250}},
                      ResizeCase{"bottom-right corner", 402, 298, 422, 278, {100, 500, 420, 280}}),
    [](const auto& param) { return selvara_test::PhraseName(param.param.edge); });

TEST_F(WindowTest, CloseBoxHidesTheWindowAndDoesNotDestroyIt) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    const Box box = windows().closeBox(w).value();
    // The centre of the box takes both press and release, which is what closes the window.
    Click(windows(), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    auto scope = sim().asPlugin(plugin);
    EXPECT_EQ(XPLMGetWindowIsVisible(w), 0);
    // The record is still there after closing, so the handle stays valid and the plug-in can show
    // the window again below.
    EXPECT_TRUE(windows().info(w).has_value());
    XPLMSetWindowIsVisible(w, 1);
    EXPECT_EQ(XPLMGetWindowIsVisible(w), 1);
}

TEST_F(WindowTest, PressOnTheCloseBoxReleasedElsewhereKeepsTheWindow) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    const Box box = windows().closeBox(w).value();
    // Two units inside the top-left corner of the box. The y axis points up, so going into the box
    // means subtracting from the top.
    windows().moveMouse(box.left + 2, box.top - 2);
    windows().pressMouse(MouseButton::Left);
    // The mouse leaves the box while the button is down, and the release over the contents then
    // cancels the closing.
    windows().moveMouse(200, 400);
    windows().releaseMouse(MouseButton::Left);
    EXPECT_TRUE(info(w).visible);
}

TEST_F(WindowTest, UndecoratedWindowsHaveNoFrameOfXPlanes) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300}, xplm_WindowDecorationNone);
    // Both queries return an empty optional for a window without a frame, so callers must check
    // before taking the value.
    EXPECT_FALSE(windows().titleBar(w).has_value());
    EXPECT_FALSE(windows().closeBox(w).has_value());
    Click(windows(), 200, 510);  // where a title bar would be
    EXPECT_EQ(info(w).geometry, (Box{100, 500, 400, 300}));
}

TEST_F(WindowTest, PressOnAFrameBringsTheWindowToTheFront) {
    Recorder a, b;
    XPLMWindowID wa = create(a, {100, 500, 400, 300});
    XPLMWindowID wb = create(b, {500, 500, 800, 300});
    // This point is 10 above the top edge of the first window, in its title bar, and outside the
    // second one, which starts at x 500.
    Click(windows(), 200, 510);
    // The list runs from back to front. The second window was created later and so was last, until
    // the press moved the first one behind it in the list, that is, to the front.
    EXPECT_EQ(windows().windows(), (std::vector<XPLMWindowID>{wb, wa}));
}

TEST_F(WindowTest, CursorIsAskedOfTheWindowUnderTheMouseOnlyOverItsContents) {
    Recorder r;
    r.cursorResult = xplm_CursorCustom;
    create(r, {100, 500, 400, 300});
    windows().moveMouse(150, 450);
    // The move alone asks for the cursor once, and the answer becomes the simulator's cursor
    // status.
    EXPECT_EQ(r.only("cursor").size(), 1u);
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorCustom);
    sim().runFrame();  // and again every frame
    EXPECT_EQ(r.only("cursor").size(), 2u);
    windows().moveMouse(150, 510);  // the title bar
    EXPECT_EQ(r.only("cursor").size(), 2u);
    // Over the frame the callback is not asked, so the count stays at 2 and the custom cursor is
    // dropped for the default.
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorDefault);
}

TEST_F(WindowTest, WheelGoesToTheWindowUnderTheMouseAndPassesOnWhenRefused) {
    Recorder back, front;
    front.wheelResult = 0;
    create(back, {100, 500, 400, 300});
    create(front, {200, 450, 500, 250});
    windows().moveMouse(250, 400);
    windows().scrollWheel(-3, 1);
    // The front window is offered the wheel first and returns 0, so the same turn is offered to
    // the back one. Each hears it once.
    ASSERT_EQ(front.only("wheel").size(), 1u);
    ASSERT_EQ(back.only("wheel").size(), 1u);
    EXPECT_EQ(back.only("wheel")[0].status, -3);
    EXPECT_EQ(back.only("wheel")[0].extra, 1);
}

TEST_F(WindowTest, KeysGoToTheFocusedWindowWithFlagsKeyAndCharacter) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    windows().keyEvent('a', xplm_DownFlag, XPLM_VK_A);  // nobody has the keyboard
    {
        auto scope = sim().asPlugin(plugin);
        XPLMTakeKeyboardFocus(w);
    }
    windows().keyEvent('A', xplm_DownFlag | xplm_ShiftFlag, XPLM_VK_A);
    // The cast back to unsigned in the recorder matters here: where char is signed, 0xE9 would
    // otherwise come out as -23 instead of 233. The same goes for the virtual key 0xC0.
    windows().keyEvent(static_cast<char>(0xE9), xplm_UpFlag, 0xC0);
    const auto keys = r.only("key");
    // Three keys were sent but two arrive, because the first came before the window took the
    // focus.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].status, xplm_DownFlag | xplm_ShiftFlag);
    EXPECT_EQ(keys[0].extra, XPLM_VK_A);
    EXPECT_EQ(keys[0].extra2, 'A');
    EXPECT_EQ(keys[1].extra, 0xC0);
    EXPECT_EQ(keys[1].extra2, 0xE9);
}

// Shared by the sniffer and its test, which registers it with a null refcon. They outlive a test,
// so any test that uses the sniffer has to set both first.
int SnifferCalls = 0;
int SnifferResult = 1;
// Returning 0 consumes the key, and returning 1 lets it go on to the focused window.
int Sniff(char, XPLMKeyFlags, char, void*) {
    ++SnifferCalls;
    return SnifferResult;
}

TEST_F(WindowTest, SnifferBeforeWindowsCanConsumeAKey) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    SnifferCalls = 0;
    SnifferResult = 0;
    {
        auto scope = sim().asPlugin(plugin);
        XPLMTakeKeyboardFocus(w);
        // The 1 registers the sniffer ahead of the windows, so it sees the key before the focused
        // window does.
        XPLMRegisterKeySniffer(Sniff, 1, nullptr);
    }
    windows().keyEvent('a', xplm_DownFlag, XPLM_VK_A);
    EXPECT_EQ(SnifferCalls, 1);
    EXPECT_TRUE(r.only("key").empty());
    // The sniffer stays registered and now lets the key pass. This shows that its result, not its
    // presence, kept the first key from the window.
    SnifferResult = 1;
    windows().keyEvent('a', xplm_DownFlag, XPLM_VK_A);
    EXPECT_EQ(r.only("key").size(), 1u);
}

TEST_F(WindowTest, PoppedOutWindowTakesPressesAtItsGlobalPlaceBeforeTheSimulatorsWindows) {
    // At scale 2 the 1920-pixel monitor is 960 wide in global units, which gives the offset used
    // below.
    windows().setDisplay(xpsim::Display::Parse("1920x1080@2"));
    Recorder inSim, out;
    create(inSim, {100, 500, 400, 300});
    XPLMWindowID w = create(out, {600, 900, 800, 700});
    windows().popOut(w);
    {
        // In its own coordinates, 960 + 1000 right of the global ones: over the other one.
        auto scope = sim().asPlugin(plugin);
        XPLMSetWindowGeometry(w, 2110, 450, 2310, 350);
    }
    // The offset of 1960 is taken off again: 2110 becomes 150 and 2310 becomes 350. The heights
    // are the same in both systems.
    EXPECT_EQ(info(w).geometry, (Box{150, 450, 350, 350}));
    // The mouse is given in global units, and this point lies inside both windows. The popped-out
    // one gets the press and hears x as 150 + 1960 = 2110.
    Click(windows(), 150, 450);
    ASSERT_EQ(out.only("click").size(), 2u);
    EXPECT_EQ(out.only("click")[0].x, 2110);
    EXPECT_TRUE(inSim.only("click").empty());
}

// X-Plane tells a popped-out window about the mouse in the window's own coordinates, which
// lie outside the desktop's global bounds, the same ones its geometry is reported in.
TEST_F(WindowTest, PoppedOutWindowHearsTheMouseInItsOwnCoordinatesOutsideTheDesktop) {
    windows().setDisplay(xpsim::Display::Parse("2x1920x1080@1.5"));
    Recorder r;
    XPLMWindowID w = create(r, {100, 640, 500, 340});
    windows().popOut(w);
    // This box places the mouse, while the box read below is the one the callbacks' coordinates
    // must match.
    const Box global = info(w).geometry;
    Box own;
    {
        auto scope = sim().asPlugin(plugin);
        XPLMGetWindowGeometry(w, &own.left, &own.top, &own.right, &own.bottom);
        int left = 0, top = 0, right = 0, bottom = 0;
        XPLMGetScreenBoundsGlobal(&left, &top, &right, &bottom);
        EXPECT_GT(own.left, right) << "outside the desktop";
    }
    // What the plug-in reads through the SDK is the box the simulator keeps as the reported one.
    // It has the same size as the global box but another place.
    EXPECT_EQ(own, info(w).reported);
    EXPECT_EQ(own.width(), global.width());
    EXPECT_EQ(own.height(), global.height());
    // Points in the window, as offsets from its top-left corner: every callback hears the
    // same offsets from its reported corner.
    const std::pair<int, int> points[] = {{0, 0}, {37, 12}, {399, 299}, {200, 150}};
    // The window is 400 by 300, so the offset 399, 299 is the last point inside, and 0, 0 checks
    // the inclusive corner.
    for (const auto& [dx, dy] : points) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        r.events.clear();
        windows().moveMouse(global.left + dx, global.top - dy);
        windows().scrollWheel(1, 0);
        Click(windows(), global.left + dx, global.top - dy);
        Click(windows(), global.left + dx, global.top - dy, MouseButton::Right);
        ASSERT_FALSE(r.events.empty());
        for (const auto& event : r.events) {
            // Key and draw events carry no position and are recorded with 0, 0, so they would fail
            // the comparison.
            if (event.what == "key" || event.what == "draw") continue;
            SCOPED_TRACE(event.what);
            EXPECT_EQ(event.x - own.left, dx);
            // Offsets count downward from the top while y grows upward, so the subtraction is the
            // other way round from x.
            EXPECT_EQ(own.top - event.y, dy);
        }
        // Each Click moves the mouse as well, so several cursor calls may come for one point and
        // their number is left open.
        EXPECT_FALSE(r.only("cursor").empty());
        EXPECT_EQ(r.only("wheel").size(), 1u);
        EXPECT_EQ(r.only("click").size(), 2u);
        EXPECT_EQ(r.only("right").size(), 2u);
    }
}

}  // namespace
}  // namespace windows_test
