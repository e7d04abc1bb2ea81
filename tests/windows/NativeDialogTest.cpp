// The Windows folder and file dialogs shown for real under Wine on a virtual X display: the
// Windows test program opens the dialog at a start folder written with '/', and the test
// confirms or cancels it with keys through xdotool, as a user would. A file name typed into
// the file dialog is taken in the start folder. (Confirming the folder dialog at once is not
// a case: Wine's folder dialog reaches the start folder only some of the time, later than
// it shows, and not when the folder holds files.)
#include "WineDesktop.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using selvara_test::RunProgram;
using selvara_test::RunResult;

struct DialogCase {
    const char* name;
    const char* kind;   // "folder" or "file"
    const char* title;  // the dialog window's title
    std::vector<std::vector<std::string>> keys;  // xdotool commands, in order
    const char* extension;
    const char* picked;  // relative to the start folder; nullptr: nothing picked
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.kind << " dialog, case " << c.name; }

class NativeDialog : public testing::TestWithParam<DialogCase> {
protected:
    windows_test::WineDesktop desktop{"dialog"};
};

TEST_P(NativeDialog, GivesBackThePickedPathWithForwardSlashes) {
    const DialogCase& c = GetParam();
    // Inside the drive C: of the test's own prefix, which Wine's dialogs browse without
    // complaint. No folder name there may begin with another's: Wine's folder dialog then
    // stops at the shorter one.
    const std::string folderName = std::string(c.kind) + c.name + ".selvara";
    const fs::path onLinux = desktop.driveC() / folderName / "start folder";
    fs::create_directories(onLinux / "CSL one");
    std::ofstream(onLinux / "models.txt") << "ICAO A320\n";
    const std::string start = "C:/" + folderName + "/start folder";
    const std::string expected = c.picked == nullptr ? "" : start + (*c.picked ? "/" : "") + c.picked;

    const windows_test::XvfbDisplay& display = desktop.display();
    auto dialog = std::async(std::launch::async, [&] {
        return RunProgram("/usr/bin/env",
                          {"DISPLAY=" + display.name(), std::string("SELVARA_PICK_KIND=") + c.kind,
                           "SELVARA_PICK_START=" + start, std::string("SELVARA_PICK_EXTENSION=") + c.extension,
                           "SELVARA_PICK_EXPECTED=" + expected, SELVARA_WINE_RUN, desktop.place().prefix.string(),
                           SELVARA_WINDOWS_DESKTOP_TESTS, "--gtest_filter=NativeDialog.*"},
                          std::chrono::seconds(120));
    });
    const std::string window = display.waitForWindow(c.title, std::chrono::seconds(60));
    EXPECT_FALSE(window.empty()) << "no dialog titled " << c.title;
    if (!window.empty()) {
        EXPECT_EQ(display.xdotool({"windowfocus", "--sync", window}).exitCode, 0);
        for (const auto& command : c.keys) EXPECT_EQ(display.xdotool(command).exitCode, 0);
    }
    const RunResult result = dialog.get();
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, NativeDialog,
    testing::Values(
        DialogCase{"Cancelled", "folder", "Browse for Folder", {{"key", "Escape"}}, "", nullptr},
        DialogCase{"FileTypedInTheStartFolder", "file", "Open",
                   {{"type", "--delay", "20", "models.txt"}, {"key", "Return"}}, "txt", "models.txt"},
        DialogCase{"FileCancelled", "file", "Open", {{"key", "Escape"}}, "", nullptr}),
    [](const testing::TestParamInfo<DialogCase>& test) { return std::string(test.param.kind) + test.param.name; });

}  // namespace
