// X-Plane's mouse and keyboard reach ImGui through the mirrored windows' callbacks.
#include "LayerFixture.h"
#include "ProbePanel.h"

#include "imgui.h"

namespace ui_test {
namespace {

using xpsim::ClickAction;
using xpsim::KeyAction;
using xpsim::KeyPhase;
using xpsim::MouseMoveAction;
using xpsim::PointerButton;
using xpsim::TypeAction;

class InputTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        startLayer();
        addDraw([this] { probe.draw(); });
        frame(3);  // drawn, mirrored, laid out
    }
    const xpsim::Display& display() { return windows().display(); }
    // As a user: move there, wait a frame for ImGui to see it, click, let go.
    void clickAt(GlobalPoint p, PointerButton button = PointerButton::Left) {
        act(MouseMoveAction{p.x, p.y});
        frame();
        act(ClickAction{p.x, p.y, button, 1});
        frame(3);
    }
    // One character a frame is faster than ImGui takes keys in (one change of a key a
    // frame); its queue catches up within a few frames a character.
    void type(const std::string& text) {
        act(TypeAction{text});
        frame(3 * static_cast<int>(text.size()) + 3);
    }
    void press(int virtualKey, int character = 0, unsigned mods = 0) {
        act(KeyAction{virtualKey, character, mods, KeyPhase::Press, 1});
        frame(4);
    }
    bool layerHasKeyboard() { return windows().keyboardFocus() == windows().findByTitle(ProbePanel::kName); }

    ProbePanel probe;
};

TEST_F(InputTest, ClickOnAButtonReachesItExactlyOnce) {
    clickAt(Centre(display(), probe.button));
    EXPECT_EQ(probe.presses, 1);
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
    probe.fieldFlags = ImGuiInputTextFlags_EnterReturnsTrue;
    clickAt(Centre(display(), probe.field));
    type("abc");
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
    type("x");
    EXPECT_STREQ(probe.text, "x");
}

TEST_F(InputTest, CharacterAbove127ArrivesAsItsLatin1Letter) {
    clickAt(Centre(display(), probe.field));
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
    asPlugin([] { XPLMTakeKeyboardFocus(nullptr); });
    const auto losing = logLines("DIAG HandleKeyEvent: poppedOut=0 virtual_key=0 losing_focus=1 hasKeyboardFocus=0 ");
    EXPECT_EQ(losing.size(), 1u);
    EXPECT_EQ(logLines("DIAG HandleKeyEvent:").size(), 3u);
    EXPECT_EQ(logLines("[INFO] DIAG HandleKeyEvent:").size(), 3u);
}

TEST_F(InputTest, UnmappedKeysAreWarnedAboutAndStillTypeTheirCharacter) {
    clickAt(Centre(display(), probe.field));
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
std::vector<HookCall> HookCalls;
void RecordKey(ImGuiKey key, bool down, int character, ImGuiIO& io) {
    HookCalls.push_back({key, down, character, io.KeyCtrl});
}

TEST_F(InputTest, KeyHookHearsEveryMappedKeyWithItsSignedCharacter) {
    HookCalls.clear();
    XPlaneImGui::SetKeyHook(RecordKey);
    clickAt(Centre(display(), probe.field));
    press(XPLM_VK_A, 'a', xpsim::kModCtrl);
    press(XPLM_VK_E, 0xE9);
    press(XPLM_VK_CLEAR, 'x');  // no ImGui key: no hook
    ASSERT_EQ(HookCalls.size(), 4u);
    EXPECT_EQ(HookCalls[0].key, ImGuiKey_A);
    EXPECT_TRUE(HookCalls[0].down);
    EXPECT_EQ(HookCalls[0].character, 'a');
    EXPECT_TRUE(HookCalls[0].ctrl);
    EXPECT_FALSE(HookCalls[1].down);
    EXPECT_EQ(HookCalls[2].key, ImGuiKey_E);
    EXPECT_EQ(HookCalls[2].character, -23) << "0xE9 as a signed byte";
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
    EXPECT_EQ(logLines("losing_focus=1").size(), 1u);
}

int ClicksBelow = 0;
int CountClick(XPLMWindowID, int, int, XPLMMouseStatus status, void*) {
    if (status == xplm_MouseDown) ++ClicksBelow;
    return 1;
}

TEST_F(InputTest, ClickWhereImGuiDoesNotWantTheMouseIsPassedOnAndGivesTheKeyboardBack) {
    // A window of another kind under the probe, and the probe no longer taking the mouse.
    ClicksBelow = 0;
    createPlainWindow({0, 1080, 1920, 0}, xplm_WindowLayerFlightOverlay, CountClick);
    probe.flags = ImGuiWindowFlags_NoMouseInputs;
    XPLMWindowID probeWindow = windowOf(ProbePanel::kName);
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
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorCustom);
    act(MouseMoveAction{1500, 200});
    frame();
    EXPECT_EQ(windows().cursorStatus(), xplm_CursorDefault);
}

TEST_F(InputTest, MouseAtAPoppedOutWindowsTopLeftCornerIsImGuisOrigin) {
    XPLMWindowID w = windowOf(ProbePanel::kName);
    windows().popOut(w);
    frame(2);
    const xpsim::Box g = windows().info(w)->geometry;
    act(MouseMoveAction{g.left, g.top});
    frame();
    EXPECT_FLOAT_EQ(probe.mousePos.x, 0.0f);
    EXPECT_FLOAT_EQ(probe.mousePos.y, 0.0f);
}

}  // namespace
}  // namespace ui_test
