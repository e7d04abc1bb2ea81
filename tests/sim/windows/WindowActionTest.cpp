// The window actions of the scenario format, and the user input they become over the
// frames that follow.
#include "WindowTestFixture.h"

#include "input/InputScript.h"
#include "model/Scenario.h"
#include "support/TestNames.h"

#include <optional>

namespace windows_test {
namespace {

using xpsim::WindowAction;

// Puts the step's time 0 in front of the action, as each scenario line starts with one. The tests
// take the result apart with std::get, which throws when a line was parsed into another kind of
// action, so a wrong kind fails the test before its fields are compared.
WindowAction ParseOne(const std::string& line) {
    const xpsim::Scenario scenario = xpsim::ParseScenario("0 " + line, "test");
    return std::get<WindowAction>(scenario.steps().at(0).action);
}

// The negative y and the negative wheel clicks show that a leading minus is read as part of a
// number. The drag names no button and so checks the default, left, while axis=horizontal becomes
// the number 1.
TEST(WindowActionParse, MouseActionsTakeAPointAndOptions) {
    const auto click = std::get<xpsim::ClickAction>(ParseOne("click 10 -20 button=right hold=3"));
    EXPECT_EQ(click.x, 10);
    EXPECT_EQ(click.y, -20);
    EXPECT_EQ(click.button, xpsim::PointerButton::Right);
    EXPECT_EQ(click.holdFrames, 3);
    const auto drag = std::get<xpsim::DragAction>(ParseOne("drag 1 2 3 4 frames=5"));
    EXPECT_EQ(drag.fromX, 1);
    EXPECT_EQ(drag.toY, 4);
    EXPECT_EQ(drag.frames, 5);
    EXPECT_EQ(drag.button, xpsim::PointerButton::Left);
    const auto wheel = std::get<xpsim::WheelAction>(ParseOne("wheel 5 6 -2 axis=horizontal"));
    EXPECT_EQ(wheel.clicks, -2);
    EXPECT_EQ(wheel.axis, 1);
    EXPECT_FALSE(std::get<xpsim::MouseButtonAction>(ParseOne("mouse_up 1 1")).down);
}

// The outer quotes go and an escaped quote inside becomes a plain one, so a title or a path may
// hold spaces. A single word needs no quotes at all.
TEST(WindowActionParse, QuotedTextAndTitlesLoseTheirQuotes) {
    EXPECT_EQ(std::get<xpsim::TypeAction>(ParseOne(R"(type "Hello, \"World\"")")).text, "Hello, \"World\"");
    EXPECT_EQ(std::get<xpsim::TypeAction>(ParseOne("type plain")).text, "plain");
    EXPECT_EQ(std::get<xpsim::CloseAction>(ParseOne(R"(close "Selvara Test")")).title, "Selvara Test");
    EXPECT_EQ(std::get<xpsim::PopOutAction>(ParseOne("popout Selvara")).title, "Selvara");
    EXPECT_EQ(std::get<xpsim::ScreenshotAction>(ParseOne(R"(screenshot "out dir/a.png")")).file, "out dir/a.png");
    EXPECT_EQ(std::get<xpsim::ClipboardAction>(ParseOne(R"(clipboard "C:/a \"b\"")")).text, "C:/a \"b\"");
}

// One key line and the event it must give. A character of 0 means that the key types nothing, as
// with F12.
struct KeyCase {
    const char* line;
    int virtualKey;
    int character;
    unsigned modifiers;
    xpsim::KeyPhase phase;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// KeyCase; a failure then shows the scenario line instead of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.line;
}

class KeyActionParse : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyActionParse, NamesKeyCharacterAndModifiers) {
    const auto key = std::get<xpsim::KeyAction>(ParseOne(GetParam().line));
    EXPECT_EQ(key.virtualKey, GetParam().virtualKey);
    EXPECT_EQ(key.character, GetParam().character);
    EXPECT_EQ(key.modifiers, GetParam().modifiers);
    EXPECT_EQ(key.phase, GetParam().phase);
}

// Shift changes the character but not the virtual key: 7 stays 0x37 and types '&', and A types 'A'
// instead of 'a'. With char= the line sets the character itself, either as a number (233) or as
// the character (x). GoogleTest wants a distinct name for each case, so two lines that PhraseName
// turns into the same name would clash.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyActionParse,
    ::testing::Values(KeyCase{"key A", 0x41, 'a', 0, xpsim::KeyPhase::Press},
                      KeyCase{"key A mods=shift+ctrl", 0x41, 'A', xpsim::kModShift | xpsim::kModCtrl,
                              xpsim::KeyPhase::Press},
                      KeyCase{"key 7 mods=shift", 0x37, '&', xpsim::kModShift, xpsim::KeyPhase::Press},
                      KeyCase{"key RETURN phase=down", 0x0D, '\r', 0, xpsim::KeyPhase::Down},
                      KeyCase{"key F12 phase=up", 0x7B, 0, 0, xpsim::KeyPhase::Up},
                      KeyCase{"key NUMPAD3", 0x63, 0, 0, xpsim::KeyPhase::Press},
                      KeyCase{"key 0xC0 char=233", 0xC0, 233, 0, xpsim::KeyPhase::Press},
                      KeyCase{"key CLEAR char=x", 0x0C, 'x', 0, xpsim::KeyPhase::Press}),
    [](const auto& param) { return selvara_test::PhraseName(param.param.line); });

struct BadLine {
    const char* line;
    const char* message;  // part of the report
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.line << ": " << c.message;
}

class BadWindowLine : public ::testing::TestWithParam<BadLine> {};

// FAIL returns from the test and does not throw by default, so an accepted line is not mistaken
// for a reported one. The count is asserted before messages()[0] is read, and it also shows that
// one bad line gives one report. The prefix s.txt:1: is the name passed to ParseScenario and the
// line's number, counted from 1.
TEST_P(BadWindowLine, IsReportedWithItsLine) {
    try {
        xpsim::ParseScenario(std::string("0 ") + GetParam().line, "s.txt");
        FAIL() << "accepted " << GetParam().line;
    } catch (const xpsim::ScenarioError& e) {
        ASSERT_EQ(e.messages().size(), 1u);
        EXPECT_NE(e.messages()[0].find("s.txt:1: "), std::string::npos);
        EXPECT_NE(e.messages()[0].find(GetParam().message), std::string::npos) << e.messages()[0];
    }
}

// Each line has one mistake, so that the single message expected can only be about that one. The
// bytes C3 A9 are one accented letter in UTF-8, for which there is no key to press. char=300 is
// refused although char=233 is accepted above.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadWindowLine,
    ::testing::Values(BadLine{"click 10", "missing y"}, BadLine{"click 1.5 2", "not a whole number"},
                      BadLine{"click 1 2 button=middle", "button must be left or right"},
                      BadLine{"click 1 2 hold=0", "hold must be at least 1"},
                      BadLine{"drag 1 2 3", "missing to y"}, BadLine{"key NOPE", "unknown key"},
                      BadLine{"key A mods=meta", "mods takes ctrl, shift and alt"},
                      BadLine{"key A char=300", "char takes one character"},
                      BadLine{"type \"caf\xC3\xA9\"", "no key types"}, BadLine{"popout", "missing window title"},
                      BadLine{"wheel 1 2 3 axis=diagonal", "axis must be vertical or horizontal"},
                      BadLine{"screenshot", "missing file"}, BadLine{"mouse_move 1 2 3", "unexpected argument"},
                      BadLine{"clipboard", "missing text"}, BadLine{"clipboard a b", "unexpected argument"}),
    [](const auto& param) { return selvara_test::PhraseName(param.param.line); });

TEST(ScreenshotArgument, IsFileAtTime) {
    const auto [t, shot] = xpsim::ParseScreenshotArgument("out/a@b.png@2.5");
    EXPECT_DOUBLE_EQ(t, 2.5);
    EXPECT_EQ(shot.file, "out/a@b.png");
    EXPECT_THROW(xpsim::ParseScreenshotArgument("a.png"), std::invalid_argument);
    EXPECT_THROW(xpsim::ParseScreenshotArgument("a.png@-1"), std::invalid_argument);
}

class InputScriptTest : public WindowTest {
protected:
    // Made once SetUp has made the simulator anew: it keeps the window manager's address.
    void SetUp() override {
        WindowTest::SetUp();
        script.emplace(windows());
    }
    // One frame as xpsim runs it: the input due, then the simulator's frame.
    void frame() {
        script->runFrame();
        sim().runFrame();
    }
    // Optional because the script needs the window manager of the simulator that SetUp prepares,
    // which is later than the construction of the fixture.
    std::optional<xpsim::InputScript> script;
};

// The box is left, top, right, bottom with y pointing up, so (150, 450) lies inside the window.
// Each pass notes the last status received so far. Frame 0 already ends with a drag, because the
// press and the first drag arrive in the same frame; that is why the press is looked for at the
// front of the list. Frame 4 brings nothing new and repeats the release of frame 3.
TEST_F(InputScriptTest, ClickIsPressedAtOnceAndReleasedAfterItsHold) {
    Recorder r;
    r.events.reserve(64);
    create(r, {100, 500, 400, 300});
    script->start(xpsim::ClickAction{150, 450, xpsim::PointerButton::Left, 3});
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        frame();
        const auto clicks = r.only("click");
        statuses.push_back(clicks.empty() ? 0 : clicks.back().status);
    }
    // Down in frame 0, drags while held, up in frame 3.
    EXPECT_EQ(statuses, (std::vector<int>{xplm_MouseDrag, xplm_MouseDrag, xplm_MouseDrag, xplm_MouseUp, xplm_MouseUp}));
    EXPECT_EQ(r.only("click").front().status, xplm_MouseDown);
    EXPECT_TRUE(script->idle());
}

// From (100, 100) to (200, 300) in 4 frames is 25 across and 50 up a frame, which gives the five
// points below, start included. The loop runs 6 frames, more than the drag's 4, so that the
// release is in the record too.
TEST_F(InputScriptTest, DragMovesInEvenStepsAndReleasesAtTheEnd) {
    Recorder r;
    create(r, {0, 500, 400, 0}, xplm_WindowDecorationNone);
    script->start(xpsim::DragAction{100, 100, 200, 300, xpsim::PointerButton::Left, 4});
    for (int i = 0; i < 6; ++i) frame();
    std::vector<std::pair<int, int>> path;
    for (const auto& e : r.only("click")) {
        // Drags that repeat the last point are dropped, so the path compares places and not how
        // many drag calls were made at each.
        if (e.status == xplm_MouseDrag && (path.empty() || path.back() != std::pair{e.x, e.y})) path.push_back({e.x, e.y});
    }
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{{100, 100}, {125, 150}, {150, 200}, {175, 250}, {200, 300}}));
    EXPECT_EQ(r.only("click").back().status, xplm_MouseUp);
    EXPECT_EQ(r.only("click").back().x, 200);
}

TEST_F(InputScriptTest, TypedTextIsOneKeyPressPerCharacterWithShiftWhereNeeded) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    {
        // The XPLM call is made in the name of the test plug-in, and the scope ends before any
        // input runs. Without the focus this window would not be the one that gets the keys.
        auto scope = sim().asPlugin(plugin);
        XPLMTakeKeyboardFocus(w);
    }
    script->start(xpsim::TypeAction{"aB!"});
    frame();
    EXPECT_EQ(r.only("key").size(), 2u) << "one character a frame";
    frame();
    frame();
    const auto keys = r.only("key");
    // Three characters, each with a down and an up, make six events, so the even indexes are the
    // presses. The '!' is typed as Shift with the 1 key, hence XPLM_VK_1 next to the character
    // '!'.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].status, xplm_DownFlag);
    EXPECT_EQ(keys[0].extra, XPLM_VK_A);
    EXPECT_EQ(keys[0].extra2, 'a');
    EXPECT_EQ(keys[1].status, xplm_UpFlag);
    EXPECT_EQ(keys[2].status, xplm_DownFlag | xplm_ShiftFlag);
    EXPECT_EQ(keys[2].extra2, 'B');
    EXPECT_EQ(keys[4].extra, XPLM_VK_1);
    EXPECT_EQ(keys[4].extra2, '!');
}

TEST_F(InputScriptTest, CloseClicksTheCloseBoxAndUnknownTitlesAreErrors) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    {
        auto scope = sim().asPlugin(plugin);
        XPLMSetWindowTitle(w, "Selvara");
    }
    // No frame runs in this test: start() itself looks up the title, so an unknown one throws here
    // and not in some later frame, and the close has taken effect when start() returns.
    EXPECT_THROW(script->start(xpsim::CloseAction{"Other"}), std::invalid_argument);
    script->start(xpsim::CloseAction{"Selvara"});
    EXPECT_FALSE(info(w).visible);
    EXPECT_TRUE(r.only("click").empty()) << "X-Plane's own frame, not the window";
}

TEST_F(InputScriptTest, PopOutActsAtOnce) {
    Recorder r;
    XPLMWindowID w = create(r, {100, 500, 400, 300});
    {
        auto scope = sim().asPlugin(plugin);
        XPLMSetWindowTitle(w, "Selvara");
    }
    // The window is found by the title set above, and it is popped out before any frame has run.
    script->start(xpsim::PopOutAction{"Selvara"});
    EXPECT_TRUE(info(w).poppedOut);
}

}  // namespace
}  // namespace windows_test
