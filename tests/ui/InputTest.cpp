// X-Plane's mouse and keyboard reach ImGui through the mirrored windows' callbacks.
#include "LayerFixture.h"
#include "ProbePanel.h"

#include "imgui.h"

#include <cmath>
#include <string>
#include <vector>

namespace ui_test {
namespace {

using xpsim::ClickAction;
using xpsim::KeyAction;
using xpsim::KeyPhase;
using xpsim::MouseMoveAction;
using xpsim::PointerButton;
using xpsim::TypeAction;

// Runs the layer with one probe panel. Tests act as the simulated user, let frames pass, then read
// what the panel recorded while drawing.
class InputTest : public LayerTest {
protected:
    // The base fixture has to be set up before the layer starts. The frames at the end matter too:
    // the probe's control rectangles are filled in by drawing, and the tests aim at them.
    void SetUp() override {
        LayerTest::SetUp();
        startLayer();
        addDraw([this] { probe.draw(); });
        frame(3);  // drawn, mirrored, laid out
    }
    const xpsim::Display& display() { return windows().display(); }
    // As a user: move there, wait a frame for ImGui to see it, click, let go.
    void clickAt(GlobalPoint p, PointerButton button = PointerButton::Left) {
        // ImGui decides whether it wants the mouse from the position it saw in an earlier frame,
        // so a click without this move and frame could be judged by the old position.
        act(MouseMoveAction{p.x, p.y});
        frame();
        act(ClickAction{p.x, p.y, button, 1});
        // Press and release need frames of their own before a button counts as pressed.
        frame(3);
    }
    // One character a frame is faster than ImGui takes keys in (one change of a key a
    // frame); its queue catches up within a few frames a character.
    void type(const std::string& text) {
        // The wait grows with the text: 22 characters get 69 frames. With too few, a test would
        // read the field while keys are still queued.
        act(TypeAction{text});
        frame(3 * static_cast<int>(text.size()) + 3);
    }
    // Sends the press and its release, so key logs and the key hook see two events for a call. A
    // character of 0 stands for keys that type nothing, such as the arrows.
    void press(int virtualKey, int character = 0, unsigned mods = 0) {
        act(KeyAction{virtualKey, character, mods, KeyPhase::Press, 1});
        frame(4);
    }
    // Compares X-Plane's focused window with the probe's mirrored window, so it tells who gets the
    // keys, not whether ImGui has an active field.
    bool layerHasKeyboard() { return windows().keyboardFocus() == windows().findByTitle(ProbePanel::kName); }

    ProbePanel probe;
};

TEST_F(InputTest, ClickOnAButtonReachesItExactlyOnce) {
    clickAt(Centre(display(), probe.button));
    EXPECT_EQ(probe.presses, 1);
    // Further frames would reveal a press that is delivered again or a button left held.
    frame(10);
    EXPECT_EQ(probe.presses, 1);
    EXPECT_TRUE(layerHasKeyboard()) << "a press where ImGui wants the mouse takes the keyboard";
    EXPECT_EQ(windows().windows().back(), windows().findByTitle(ProbePanel::kName));
}

TEST_F(InputTest, TypedTextArrivesWithItsCharacters) {
    clickAt(Centre(display(), probe.field));
    type("Hello, World! 42 (x_y)");
    EXPECT_STREQ(probe.text, "Hello, World! 42 (x_y)");
}

TEST_F(InputTest, ReturnAndBackspaceArriveAsKeysNotCharacters) {
    // With this flag the field reports Return as a result, which the probe counts. It is set
    // before the click so that the field is already drawn with it.
    probe.fieldFlags = ImGuiInputTextFlags_EnterReturnsTrue;
    clickAt(Centre(display(), probe.field));
    type("abc");
    // The key comes with a character, as in X-Plane. The text must lose its last letter and gain
    // nothing, and the same holds for Return below.
    press(XPLM_VK_BACK, '\b');
    EXPECT_STREQ(probe.text, "ab");
    press(XPLM_VK_RETURN, '\r');
    EXPECT_EQ(probe.returns, 1);
    EXPECT_STREQ(probe.text, "ab");
}

TEST_F(InputTest, CtrlAWithTheControlFlagSelectsAllText) {
    clickAt(Centre(display(), probe.field));
    type("abc");
    press(XPLM_VK_A, 'a', xpsim::kModCtrl);
    // Replacing the whole text proves the selection. Had the 'a' been typed, or the modifier been
    // lost, the field would hold more than the x.
    type("x");
    EXPECT_STREQ(probe.text, "x");
}

// Editing in a text field as a user does: arrows, Home and End, Delete, with Shift, Alt and
// Ctrl held as X-Plane reports them (flags on the key's own events).
struct EditKey {
    int virtualKey;
    unsigned mods;
    int times;
};

// The steps run in the order of the fields: type, press the keys, type again, compare. The second
// text makes the caret or selection visible, which can't be read directly.
struct EditCase {
    const char* name;
    const char* typed;
    std::vector<EditKey> keys;
    const char* thenTyped;
    const char* text;  // the field afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << "'" << c.typed << "' edited to '" << c.text << "'"; }

class TextEditingTest : public InputTest, public testing::WithParamInterface<EditCase> {};

TEST_P(TextEditingTest, ArrowsAndModifiersMoveSelectAndEdit) {
    const EditCase& c = GetParam();
    clickAt(Centre(display(), probe.field));
    type(c.typed);
    for (const EditKey& key : c.keys) {
        // Repeats are separate presses with frames between them, not one held key, so the count
        // equals the number of caret steps.
        for (int i = 0; i < key.times; ++i) press(key.virtualKey, 0, key.mods);
    }
    type(c.thenTyped);
    EXPECT_STREQ(probe.text, c.text);
}

constexpr unsigned kShift = xpsim::kModShift;
constexpr unsigned kAlt = xpsim::kModAlt;
constexpr unsigned kCtrl = xpsim::kModCtrl;

// In ShiftEndThenDelete three steps left put the caret after the a, Shift with End selects bcd,
// and Delete leaves a. In the last case Right drops the full selection at its end, so Shift with
// Left selects just the d and X replaces it.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditingTest,
    testing::Values(
        EditCase{"LeftTwice", "abcd", {{XPLM_VK_LEFT, 0, 2}}, "X", "abXcd"},
        EditCase{"HomeThenRight", "abcd", {{XPLM_VK_HOME, 0, 1}, {XPLM_VK_RIGHT, 0, 1}}, "X", "aXbcd"},
        EditCase{"ShiftLeftSelectsBackwards", "abcd", {{XPLM_VK_LEFT, kShift, 2}}, "X", "abX"},
        EditCase{"ShiftRightSelectsForwards", "abcd", {{XPLM_VK_HOME, 0, 1}, {XPLM_VK_RIGHT, kShift, 3}}, "X",
                 "Xd"},
        EditCase{"ShiftEndThenDelete", "abcd", {{XPLM_VK_LEFT, 0, 3}, {XPLM_VK_END, kShift, 1}, {XPLM_VK_DELETE, 0, 1}},
                 "", "a"},
        EditCase{"AltLeftOnlyMoves", "abcd", {{XPLM_VK_LEFT, kAlt, 1}}, "X", "abcXd"},
        EditCase{"CtrlLeftJumpsAWord", "ab cd", {{XPLM_VK_LEFT, kCtrl, 1}}, "X", "ab Xcd"},
        EditCase{"CtrlAThenLeftGoesToTheStart", "abcd", {{XPLM_VK_A, kCtrl, 1}, {XPLM_VK_LEFT, 0, 1}}, "X",
                 "Xabcd"},
        EditCase{"CtrlAThenShiftLeftKeepsAllButTheLast", "abcd", {{XPLM_VK_END, 0, 1}, {XPLM_VK_A, kCtrl, 1},
                 {XPLM_VK_RIGHT, 0, 1}, {XPLM_VK_LEFT, kShift, 1}}, "X", "abcX"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(InputTest, CharacterAbove127ArrivesAsItsLatin1Letter) {
    clickAt(Centre(display(), probe.field));
    // 0xE9 is -23 when held in a signed char and must be turned back into 233 before it reaches
    // ImGui, which stores the letter as the two UTF-8 bytes C3 A9.
    press(XPLM_VK_E, 0xE9);  // é
    EXPECT_STREQ(probe.text, "\xC3\xA9");
}

TEST_F(InputTest, EveryKeyEventWritesOneInfoLine) {
    clickAt(Centre(display(), probe.field));
    type("a");
    EXPECT_EQ(logLines("DIAG HandleKeyEvent: poppedOut=0 virtual_key=65 losing_focus=0 hasKeyboardFocus=1 "
                       "WantCaptureKeyboard=1")
                  .size(),
              2u)
        << "the press and the release";
    // Taking the focus away sends the window one more event, with no key and the losing flag set.
    asPlugin([] { XPLMTakeKeyboardFocus(nullptr); });
    const auto losing = logLines("DIAG HandleKeyEvent: poppedOut=0 virtual_key=0 losing_focus=1 hasKeyboardFocus=0 ");
    EXPECT_EQ(losing.size(), 1u);
    // Two events for the typed key and one for the lost focus; the same count with the level in
    // front shows that all three are information lines.
    EXPECT_EQ(logLines("DIAG HandleKeyEvent:").size(), 3u);
    EXPECT_EQ(logLines("[INFO] DIAG HandleKeyEvent:").size(), 3u);
}

TEST_F(InputTest, UnmappedKeysAreWarnedAboutAndStillTypeTheirCharacter) {
    clickAt(Centre(display(), probe.field));
    // The virtual key 12 has no ImGui counterpart, and neither has 0xC0, which is 192. Their
    // characters must still arrive, since text input doesn't depend on the key mapping.
    press(XPLM_VK_CLEAR, 'x');
    press(0xC0, 'y');
    EXPECT_EQ(logLines("[WARNING] Unrecognized virtual key: 12").size(), 2u) << "press and release";
    EXPECT_EQ(logLines("virtual_key=192 ").size(), 2u);
    EXPECT_EQ(logLines("[WARNING] Unrecognized virtual key: 192").size(), 2u);
    EXPECT_STREQ(probe.text, "xy");
}

struct HookCall {
    ImGuiKey key;
    bool down;
    int character;
    bool ctrl;
};
// RecordKey has no object to write to, so the calls gather here and the test clears them before it
// installs the hook.
std::vector<HookCall> HookCalls;
void RecordKey(ImGuiKey key, bool down, int character, ImGuiIO& io) {
    // Ctrl is read during the call, which shows that the modifiers are already up to date when the
    // hook runs.
    HookCalls.push_back({key, down, character, io.KeyCtrl});
}

TEST_F(InputTest, KeyHookHearsEveryMappedKeyWithItsSignedCharacter) {
    HookCalls.clear();
    XPlaneImGui::SetKeyHook(RecordKey);
    clickAt(Centre(display(), probe.field));
    press(XPLM_VK_A, 'a', xpsim::kModCtrl);
    press(XPLM_VK_E, 0xE9);
    press(XPLM_VK_CLEAR, 'x');  // no ImGui key: no hook
    // Two mapped keys with a press and a release each. It is an assertion because the lines below
    // index into the list.
    ASSERT_EQ(HookCalls.size(), 4u);
    EXPECT_EQ(HookCalls[0].key, ImGuiKey_A);
    EXPECT_TRUE(HookCalls[0].down);
    EXPECT_EQ(HookCalls[0].character, 'a');
    EXPECT_TRUE(HookCalls[0].ctrl);
    EXPECT_FALSE(HookCalls[1].down);
    EXPECT_EQ(HookCalls[2].key, ImGuiKey_E);
    EXPECT_EQ(HookCalls[2].character, -23) << "0xE9 as a signed byte";
    // Without a hook the same key adds no call, so the count stays at 4.
    XPlaneImGui::SetKeyHook(nullptr);
    press(XPLM_VK_A, 'a');
    EXPECT_EQ(HookCalls.size(), 4u);
}

TEST_F(InputTest, KeyboardGoesBackToXPlaneWhenTheMouseLeavesImGui) {
    clickAt(Centre(display(), probe.field));
    ASSERT_TRUE(layerHasKeyboard());
    act(MouseMoveAction{1500, 200});  // over no window at all
    frame(2);
    EXPECT_EQ(windows().keyboardFocus(), nullptr);
    // One event shows that the focus is given up once, not again in each frame the mouse stays
    // outside.
    EXPECT_EQ(logLines("losing_focus=1").size(), 1u);
}

int ClicksBelow = 0;
int CountClick(XPLMWindowID, int, int, XPLMMouseStatus status, void*) {
    // Drags and releases come through the same callback and are left out, so one click counts as
    // one.
    if (status == xplm_MouseDown) ++ClicksBelow;
    return 1;
}

TEST_F(InputTest, ClickWhereImGuiDoesNotWantTheMouseIsPassedOnAndGivesTheKeyboardBack) {
    // A window of another kind under the probe, and the probe no longer taking the mouse.
    ClicksBelow = 0;
    // The window covers the whole 1920 by 1080 desktop in a layer below the probe's, so a click
    // that the probe's window lets through must land in it.
    createPlainWindow({0, 1080, 1920, 0}, xplm_WindowLayerFlightOverlay, CountClick);
    // ImGui then no longer wants the mouse over the panel, although X-Plane still has its window
    // there and calls it first.
    probe.flags = ImGuiWindowFlags_NoMouseInputs;
    XPLMWindowID probeWindow = windowOf(ProbePanel::kName);
    // The keyboard is handed over beforehand; otherwise the final check for no focus would pass
    // without anything being given back.
    asPlugin([&] { XPLMTakeKeyboardFocus(probeWindow); });
    frame();
    clickAt(Centre(display(), probe.button));
    EXPECT_EQ(probe.presses, 0);
    EXPECT_EQ(ClicksBelow, 1);
    EXPECT_EQ(windows().keyboardFocus(), nullptr);
}

TEST_F(InputTest, RightPressReachesImGuiAndNeverTakesTheKeyboard) {
    // Beside the button, on the window itself.
    GlobalPoint beside = Centre(display(), probe.button);
    // Far enough from the centre to miss the button while staying on the panel, where a right
    // click opens the context menu.
    beside.x += 150;
    clickAt(beside, PointerButton::Right);
    frame();
    EXPECT_TRUE(probe.contextMenuOpen);
    EXPECT_EQ(windows().keyboardFocus(), nullptr);
}

TEST_F(InputTest, WheelScrollsWhatIsUnderTheMouseWhicheverAxis) {
    const GlobalPoint over = Centre(display(), probe.list);
    act(MouseMoveAction{over.x, over.y});
    frame();
    act(xpsim::WheelAction{over.x, over.y, -1, 0});
    frame(2);
    // Kept so that the second wheel action has to move the list further, not merely leave it
    // scrolled.
    const float vertical = probe.listScroll;
    EXPECT_GT(vertical, 0.0f);
    act(xpsim::WheelAction{over.x, over.y, -1, 1});
    frame(2);
    EXPECT_GT(probe.listScroll, vertical) << "a horizontal wheel scrolls vertically too";
}

TEST_F(InputTest, CursorIsCustomOverImGuiAndDefaultElsewhere) {
    const GlobalPoint over = Centre(display(), probe.button);
    act(MouseMoveAction{over.x, over.y});
    frame(2);
    // The status is answered according to whether ImGui wants the mouse, so it must change back
    // once the mouse is over no window.
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorCustom);
    act(MouseMoveAction{1500, 200});
    frame();
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorDefault);
}

TEST_F(InputTest, MouseAtAPoppedOutWindowsTopLeftCornerIsImGuisOrigin) {
    XPLMWindowID w = windowOf(ProbePanel::kName);
    windows().popOut(w);
    frame(2);
    // Read after popping out, because the window then has coordinates of its own and its desktop
    // position no longer applies.
    const xpsim::Box g = windows().info(w)->geometry;
    act(MouseMoveAction{g.left, g.top});
    frame();
    EXPECT_FLOAT_EQ(probe.mousePos.x, 0.0f);
    EXPECT_FLOAT_EQ(probe.mousePos.y, 0.0f);
}

// Popped out, X-Plane reports the mouse in the window's own coordinates (outside the
// desktop's global bounds); ImGui must see it from the window's top-left corner, y down,
// wherever the user points, and a click and typing land where they are aimed.
TEST_F(InputTest, PoppedOutWindowTakesClicksAndTypingAtThePointsAimedAt) {
    XPLMWindowID w = windowOf(ProbePanel::kName);
    windows().popOut(w);
    frame(3);
    const xpsim::Box g = windows().info(w)->geometry;
    // X-Plane's y grows upwards and ImGui's downwards, so y is subtracted from the top. With the
    // left at 100 and the top at 500, the point 395,12 becomes 495,488. Fractions are dropped
    // because the mouse reports whole units.
    const auto at = [&](ImVec2 p) { return GlobalPoint{g.left + int(std::floor(p.x)), g.top - int(std::floor(p.y))}; };
    const ImVec2 centres[] = {{(probe.button.min.x + probe.button.max.x) / 2, (probe.button.min.y + probe.button.max.y) / 2},
                              {(probe.field.min.x + probe.field.max.x) / 2, (probe.field.min.y + probe.field.max.y) / 2}};
    // Points close to the edges as well as inside tell a wrong offset from a wrong scale; a single
    // point could hide either.
    const ImVec2 points[] = {{3, 3}, {395, 12}, {17, 290}, {250, 150}, centres[0], centres[1]};
    for (const ImVec2& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const GlobalPoint global = at(p);
        act(MouseMoveAction{global.x, global.y});
        frame(2);
        EXPECT_NEAR(probe.mousePos.x, std::floor(p.x), 0.01f);
        EXPECT_NEAR(probe.mousePos.y, std::floor(p.y), 0.01f);
    }
    // Correct positions alone don't prove that clicks and keys arrive, so the button and the field
    // are used through the same conversion.
    clickAt(at(centres[0]));
    EXPECT_EQ(probe.presses, 1);
    clickAt(at(centres[1]));
    type("popped");
    EXPECT_STREQ(probe.text, "popped");
    EXPECT_EQ(logLines("DIAG HandleKeyEvent: poppedOut=1 virtual_key=80 ").size(), 6u) << "three p, each pressed and released";
}

}  // namespace
}  // namespace ui_test
