// The layer end to end: a test plug-in with one window, loaded into xpsim, driven by
// scenario actions, looked at through Log.txt, screenshots and the bench.
#include "BenchExpectations.h"
#include "PluginInstall.h"
#include "TempXPlaneRoot.h"
#include "TextFiles.h"
#include "XpsimRun.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;
using selvara_test::LinesContaining;

// The test window: ImGui (100, 80), 400x300 on a 1920x1080 desktop, so global
// 100..500 x 700..1000; its button's centre at (180, 920), its text field's at (220, 867).
constexpr const char* kWindow = "\"Selvara Test\"";

class UiPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        selvara_test::PluginInstall install;
        install.library = UI_TEST_PLUGIN;
        install.name = "SelvaraUiTest";
        selvara_test::InstallPlugin(root.path(), install);
    }
    selvara_test::RunResult run(const std::string& scenario, std::vector<std::string> args) {
        const std::vector<std::string> scenarioArgs = selvara_test::ScenarioArgs(root.path(), scenario);
        args.insert(args.begin(), scenarioArgs.begin(), scenarioArgs.end());
        auto result = selvara_test::RunXpsim(root.path(), args);
        log = selvara_test::ReadFile(root.logTxt());
        return result;
    }
    std::size_t count(const std::string& needle) const { return LinesContaining(log, needle).size(); }

    selvara_test::TempXPlaneRoot root{"ui-e2e"};
    std::string log;
};

TEST_F(UiPluginTest, ClickTypeAndCloseReachTheWindowAsAUserWould) {
    const auto result = run(std::string(R"(
0.5 mouse_move 180 920
0.6 click 180 920
1.0 mouse_move 220 867
1.1 click 220 867
1.3 type "Hi there"
2.0 key RETURN
2.5 close )") + kWindow + "\n",
                            {"--seconds", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(count("[INFO] UiTest: pressed 1"), 1u);
    EXPECT_EQ(count("UiTest: pressed"), 1u) << "exactly once";
    EXPECT_EQ(count("[INFO] UiTest: text 'Hi there'"), 1u);
    EXPECT_EQ(count("[INFO] UiTest: closed Selvara Test"), 1u);
    EXPECT_EQ(count("UiTest: key H down 72"), 1u) << "the key hook, with the character";
    // One info line per key event: eight characters and Return, pressed and released,
    // and the window losing the keyboard as it closes.
    EXPECT_EQ(count("[INFO] DIAG HandleKeyEvent: "), 19u);
    EXPECT_EQ(count("DIAG HandleKeyEvent: poppedOut=0 virtual_key=73 losing_focus=0 hasKeyboardFocus=1 "
                    "WantCaptureKeyboard=1"),
              2u);
    EXPECT_EQ(count("losing_focus=1"), 1u);
    EXPECT_LT(log.find("UiTest: closed"), log.find("ImGui shutdown for X-Plane."));
    EXPECT_EQ(count("left registered"), 0u) << "the layer took its windows and flight loop down";
}

TEST_F(UiPluginTest, ShutdownWithTheWindowOpenDestroysItWithoutTheClosedHook) {
    const auto result = run("", {"--seconds", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(count("[INFO] ImGui initialized for X-Plane."), 1u);
    EXPECT_EQ(count("[INFO] ImGui shutdown for X-Plane."), 1u);
    EXPECT_EQ(count("UiTest: closed"), 0u);
    EXPECT_EQ(count("left registered"), 0u);
    EXPECT_EQ(count("Failed to load font"), 0u) << "all five fonts from the plug-in folder";
}

bool Near(xpsim::Pixel p, int r, int g, int b) { return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2; }

TEST_F(UiPluginTest, ScreenshotShowsTheWindowOnItsGeometryInItsFrame) {
    const fs::path shot = root.path() / "shot.png";
    const auto result = run("", {"--seconds", "1", "--screenshot", shot.string() + "@0.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(count("xpsim: screenshot " + shot.string()), 1u);
    const xpsim::Image image = xpsim::ReadPng(shot);
    ASSERT_EQ(image.width(), 1920);
    ASSERT_EQ(image.height(), 1080);
    // Global 100..500 x 700..1000 is pixel columns 100..500, rows 80..380.
    EXPECT_TRUE(Near(image.at(102, 230), 45, 45, 46)) << "window background inside its left edge";
    EXPECT_TRUE(Near(image.at(97, 230), 70, 72, 78)) << "X-Plane's frame outside it";
    EXPECT_TRUE(Near(image.at(300, 77), 46, 48, 54)) << "X-Plane's title bar above it";
    EXPECT_TRUE(Near(image.at(300, 378), 45, 45, 46));
    EXPECT_TRUE(Near(image.at(300, 382), 70, 72, 78)) << "the frame below it";
    // The button, 120..240 x 140..180, in ImGui's button colour away from its label.
    EXPECT_TRUE(Near(image.at(125, 145), 22, 23, 25));
}

TEST_F(UiPluginTest, PoppedOutWindowOnAScaledDisplayIsDrawnIntoItsOSWindow) {
    const fs::path shot = root.path() / "popped.png";
    const auto result = run(std::string("0.5 popout ") + kWindow + "\n0.9 screenshot " + shot.string() + "\n",
                            {"--seconds", "1", "--monitors", "2x1920x1080@1.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    const xpsim::Image image = xpsim::ReadPng(shot);
    ASSERT_EQ(image.width(), 3840);
    ASSERT_EQ(image.height(), 1080);
    // Global 100..500 x 340..640 (the desktop is 720 high) is OS 150..750 x 510..960:
    // pixel rows 120..570. The OS window holds ImGui's window from its corner on, with
    // no frame of X-Plane's around it.
    EXPECT_TRUE(Near(image.at(152, 345), 45, 45, 46)) << "just inside its left edge";
    EXPECT_TRUE(Near(image.at(450, 567), 45, 45, 46)) << "just inside its bottom edge";
    EXPECT_TRUE(Near(image.at(147, 345), 38, 58, 86)) << "the desktop beside it, no frame";
    // The button: ImGui 20..140 x 60..100 from the window's corner, at 1.5.
    EXPECT_TRUE(Near(image.at(150 + 35, 120 + 95), 22, 23, 25));
}

// The same clicks and typing in the popped-out window on a scaled display: global 100..500 x
// 340..640, so the button's centre at (180, 560) and the text field's at (220, 507); X-Plane
// reports them in the window's own coordinates.
TEST_F(UiPluginTest, PoppedOutWindowTakesClicksAndTypingFromTheScenario) {
    const auto result = run(std::string("0.3 popout ") + kWindow + R"(
0.5 mouse_move 180 560
0.6 click 180 560
1.0 mouse_move 220 507
1.1 click 220 507
1.3 type "Out"
2.0 key LEFT mods=shift
2.1 type "T"
2.5 key RETURN
)",
                            {"--seconds", "3", "--monitors", "2x1920x1080@1.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(count("UiTest: pressed"), 1u);
    EXPECT_EQ(count("[INFO] UiTest: text 'OuT'"), 1u) << log;
    EXPECT_EQ(count("DIAG HandleKeyEvent: poppedOut=1 virtual_key=79 losing_focus=0 hasKeyboardFocus=1 "
                    "WantCaptureKeyboard=1"),
              2u);
}

TEST_F(UiPluginTest, LayerFlightLoopWithAWindowOpenCostsWellUnderAMillisecondAndAllocatesNothing) {
    const auto result = run("0.5 mouse_move 180 920\n", {"--seconds", "20", "--bench"});
    ui_test::ExpectQuietFrames(result, "Selvara UI Test", 500.0);
}

}  // namespace
