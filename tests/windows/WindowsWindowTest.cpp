// The Windows plug-in's status window under Wine: shown from the menu and by command, each page
// drawn as the Linux build draws it, a field clicked and typed into, copy and paste through the
// Windows clipboard, and the system cursor while ImGui wants the mouse.
#include "WindowsWindowFixture.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using encounter_test::TracedRun;
using window_test::Click;
using window_test::Global;
using window_test::Spot;
using windows_test::DifferingPixels;
using windows_test::kCslFolderLine;
using windows_test::kDifferingPixelsAllowed;
using windows_test::kWindowBox;

constexpr const char* kVisible = "quorl/config/window_visible";
constexpr const char* kCustomPath = "quorl/config/csl_custom_path";

std::string At(double t, const std::string& action)
{
    return std::to_string(t) + " " + action + "\n";
}

std::string Screenshot(double t, const fs::path& file)
{
    return At(t, "screenshot " + file.string());
}

using WindowsWindow = windows_test::WindowsWindowTest;

TEST_F(WindowsWindow, OpensFromTheMenuAndByCommandAndIsDrawnAsOnLinux)
{
    // Shown by the menu, hidden by it, shown by command, toggled off and shown again, closed
    // with X-Plane's close box; a picture while shown and one once closed.
    const auto scenario = [](const window_test::WindowRunner& runner) {
        return At(0.5, "menu Plugins Selvara \"Show Configuration\"") + Screenshot(1.0, runner.shot("shown.png")) +
               At(1.2, "menu Plugins Selvara \"Hide Configuration\"") + At(1.5, "command quorl/configuration/show") +
               At(1.6, "command quorl/configuration/toggle") + At(1.7, "command quorl/configuration/show") +
               At(2.2, "close Selvara") + Screenshot(2.5, runner.shot("closed.png"));
    };
    const TracedRun onWindows = windows_.run(2.7, scenario(windows_), {kVisible});
    const TracedRun onLinux = linux_.run(2.7, scenario(linux_), {kVisible});
    ASSERT_FALSE(onWindows.frames.empty());
    const struct {
        double t;
        double visible;
    } expected[] = {{0.45, 0}, {0.55, 1}, {1.25, 0}, {1.55, 1}, {1.65, 0}, {1.75, 1}, {2.25, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(onWindows.value(onWindows.frameAt(e.t), kVisible), e.visible) << "at " << e.t << " s";
    EXPECT_NE(onWindows.log.find("xpsim: OpenGL llvmpipe"), std::string::npos) << "drawn with an OpenGL context";

    const xpsim::Image shown = xpsim::ReadPng(windows_.shot("shown.png"));
    const xpsim::Image closed = xpsim::ReadPng(windows_.shot("closed.png"));
    EXPECT_GT(DifferingPixels(shown, closed, kWindowBox), 100000) << "the window is drawn while shown";
    EXPECT_LE(DifferingPixels(shown, xpsim::ReadPng(linux_.shot("shown.png")), kWindowBox, {kCslFolderLine}),
              kDifferingPixelsAllowed);
    EXPECT_LE(DifferingPixels(closed, xpsim::ReadPng(linux_.shot("closed.png")), kWindowBox),
              kDifferingPixelsAllowed);
}

TEST_F(WindowsWindow, EachPageIsDrawnAsTheLinuxBuildDrawsIt)
{
    struct Page {
        const char* name;
        Spot entry;
    };
    const std::vector<Page> pages = {
        {"general", window_test::kGeneralEntry},
        {"intercept", window_test::kInterceptEntry},
        {"intruder-1", window_test::kIntruderEntry},
    };
    const auto scenario = [&pages](const window_test::WindowRunner& runner) {
        std::string text = At(0.2, "command quorl/configuration/show");
        double t = 0.6;
        for (const Page& page : pages) {
            text += Click(t, page.entry) + Screenshot(t + 0.4, runner.shot(std::string(page.name) + ".png"));
            t += 0.8;
        }
        return text;
    };
    windows_.run(3.0, scenario(windows_), {});
    linux_.run(3.0, scenario(linux_), {});
    for (const Page& page : pages) {
        const std::string file = std::string(page.name) + ".png";
        const xpsim::Image onWindows = xpsim::ReadPng(windows_.shot(file));
        const xpsim::Image onLinux = xpsim::ReadPng(linux_.shot(file));
        EXPECT_LE(DifferingPixels(onWindows, onLinux, kWindowBox, {kCslFolderLine}), kDifferingPixelsAllowed)
            << page.name;
    }
    // The pages are not alike: each picture shows its own page.
    EXPECT_GT(DifferingPixels(xpsim::ReadPng(windows_.shot("general.png")),
                              xpsim::ReadPng(windows_.shot("intercept.png")), kWindowBox),
              10000);
    EXPECT_GT(DifferingPixels(xpsim::ReadPng(windows_.shot("intercept.png")),
                              xpsim::ReadPng(windows_.shot("intruder-1.png")), kWindowBox),
              10000);
}

TEST_F(WindowsWindow, AClickAndTypingFillTheFolderFieldWhichIsWrittenWhenLeft)
{
    const std::string typed = "C:/no such folder";
    const TracedRun r = windows_.run(
        3.4,
        At(0.2, "command quorl/configuration/show") + Click(0.6, window_test::kFolderField) +
            At(0.8, "type \"" + typed + "\"") + Click(2.6, window_test::kGeneralEntry) +
            Screenshot(3.0, windows_.shot("typed.png")),
        {kCustomPath});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.text(r.frameAt(2.4), kCustomPath), "") << "nothing written while typing";
    EXPECT_EQ(r.text(r.frameAt(2.7), kCustomPath), typed) << "written once the field is left";
    EXPECT_GT(window_test::WarningRedPixels(xpsim::ReadPng(windows_.shot("typed.png")), 220, 385, 700, 405), 50)
        << "the page says that the folder does not exist";
}

TEST_F(WindowsWindow, CopyAndPasteInTheFolderFieldGoThroughTheWindowsClipboard)
{
    // Copied out of the field, then a text another program put on the clipboard pasted into
    // the emptied field; ImGui's own clipboard would paste the copied text back.
    const std::string copied = "C:/copied/folder";
    const std::string pasted = "D:/pasted folder";
    const TracedRun r = windows_.run(
        5.0,
        At(0.2, "command quorl/configuration/show") + Click(0.6, window_test::kFolderField) +
            At(0.8, "type \"" + copied + "\"") + At(1.6, "key A mods=ctrl") + At(1.8, "key C mods=ctrl") +
            Click(2.0, window_test::kGeneralEntry) + At(2.2, "clipboard \"" + pasted + "\"") +
            Click(2.6, window_test::kClearButton) + Click(3.2, window_test::kFolderField) +
            At(3.6, "key V mods=ctrl") + Click(4.2, window_test::kGeneralEntry),
        {kCustomPath});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.count("xpsim: system clipboard: " + copied), 1u) << "Ctrl+C put the field's text on it\n" << r.log;
    EXPECT_EQ(r.text(r.frameAt(2.3), kCustomPath), copied) << "written once the field is left";
    EXPECT_EQ(r.text(r.frameAt(3.0), kCustomPath), "") << "Clear";
    EXPECT_EQ(r.text(r.frameAt(4.5), kCustomPath), pasted) << "Ctrl+V took the clipboard's text";
}

// The Log.txt lines written after the scenario step of that line and before the next step
// (without the line ends, which are CR LF on Windows).
std::vector<std::string> LinesAfterStep(const TracedRun& r, int scenarioLine)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line : selvara_test::Lines(r.log)) {
        if (line.ends_with('\r')) line.pop_back();
        if (line.find("xpsim: scenario ") != std::string::npos) {
            inside = line.ends_with(":" + std::to_string(scenarioLine));
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

TEST_F(WindowsWindow, TheSystemCursorIsTheOneImGuiAsksForWhileItWantsTheMouse)
{
    struct Place {
        const char* name;
        Spot spot;
        const char* cursor;  // the last system cursor while the mouse rests there
    };
    const std::vector<Place> places = {
        {"the folder field", window_test::kFolderField, "IDC_IBEAM (set by the window under the mouse)"},
        {"an installer link", window_test::kXCslUpdaterLink, "IDC_HAND (set by the window under the mouse)"},
        {"the rescan button", window_test::kRescanButton, "IDC_ARROW (set by the window under the mouse)"},
        {"the window's resize corner", {1004, 664}, "IDC_SIZENWSE (set by the window under the mouse)"},
        {"the desktop beside the window", {1500, 800}, "IDC_ARROW (X-Plane's own)"},
    };
    // One step a line: the show command on line 1, the moves on lines 2, 3, ...
    std::string scenario = At(0.2, "command quorl/configuration/show");
    for (std::size_t i = 0; i < places.size(); ++i)
        scenario += At(1.0 + 0.5 * static_cast<double>(i), "mouse_move " + Global(places[i].spot));
    const TracedRun r = windows_.run(1.0 + 0.5 * static_cast<double>(places.size()), scenario, {});
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::string last;
        for (const std::string& line : LinesAfterStep(r, static_cast<int>(i) + 2))
            if (const auto at = line.find("system cursor: "); at != std::string::npos) last = line.substr(at + 15);
        EXPECT_EQ(last, places[i].cursor) << "over " << places[i].name;
    }
}

}  // namespace
