// The General page's "Browse..." in the Windows plug-in under Wine: Windows' own folder dialog
// opens on the test's display, a user picks a folder with keys, and the choice arrives in
// quorl/config/csl_custom_path. The run waits for the choice with simulator time standing
// still, so the dialog may take as long as it needs.
#include "WindowsWindowFixture.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;
using encounter_test::TracedRun;
using window_test::Click;
using window_test::kBrowseButton;

constexpr const char* kCustomPath = "quorl/config/csl_custom_path";

// The folder on the prefix's drive C:, named to come first there. With no start folder the
// dialog opens on the Desktop: "m" selects My Computer, Right opens it, Down reaches (C:),
// Right opens it, Down reaches its first folder, Return confirms.
constexpr const char* kPickedFolder = "0 CSL pick";
const std::vector<std::vector<std::string>> kPickKeys = {{"key", "m"},    {"key", "Right"}, {"key", "Down"},
                                                         {"key", "Right"}, {"key", "Down"},  {"key", "Return"}};

// Pixels of the "Browse..." button's text in full text colour: none while it is disabled.
int BrightTextPixels(const xpsim::Image& image)
{
    int count = 0;
    for (int y = kBrowseButton.y - 8; y < kBrowseButton.y + 8; ++y)
        for (int x = kBrowseButton.x - 30; x < kBrowseButton.x + 30; ++x)
            if (image.at(x, y).r > 200) ++count;
    return count;
}

using WindowsFolderPicker = windows_test::WindowsWindowTest;

TEST_F(WindowsFolderPicker, BrowseOpensTheNativeFolderDialogAndThePickedFolderIsStored)
{
    const fs::path folder = desktop_.driveC() / kPickedFolder;
    fs::create_directories(folder);
    fs::copy(*selvara_test::KitTestCslFolder(), folder, fs::copy_options::recursive);
    const std::string expected = std::string("C:/") + kPickedFolder;

    auto run = std::async(std::launch::async, [&] {
        return windows_.run(2.0,
                            "0.2 command quorl/configuration/show\n0.8 screenshot " +
                                windows_.shot("before.png").string() + "\n" + Click(1.0, kBrowseButton) +
                                "1.2 screenshot " + windows_.shot("busy.png").string() + "\n" +
                                "1.2 wait " + kCustomPath + "=\"" + expected + "\" timeout=120\n" +
                                "1.6 screenshot " + windows_.shot("picked.png").string() + "\n",
                            {kCustomPath});
    });
    const std::string dialog = desktop_.display().waitForWindow("Browse for Folder", std::chrono::seconds(90));
    EXPECT_FALSE(dialog.empty()) << "no folder dialog";
    if (!dialog.empty()) {
        EXPECT_EQ(desktop_.display().xdotool({"windowfocus", "--sync", dialog}).exitCode, 0);
        for (const auto& keys : kPickKeys) EXPECT_EQ(desktop_.display().xdotool(keys).exitCode, 0);
    }
    const TracedRun r = run.get();
    ASSERT_FALSE(r.frames.empty()) << r.result.out << r.result.err;
    EXPECT_EQ(r.text(r.frames.size() - 1, kCustomPath), expected);
    EXPECT_EQ(r.count("TCASTraffic: scanned CSL folder " + expected), 1u) << r.log;
    EXPECT_GT(BrightTextPixels(xpsim::ReadPng(windows_.shot("before.png"))), 20);
    EXPECT_EQ(BrightTextPixels(xpsim::ReadPng(windows_.shot("busy.png"))), 0) << "disabled while the dialog is open";
    // No red notice anywhere on the page: the folder is found.
    EXPECT_EQ(window_test::WarningRedPixels(xpsim::ReadPng(windows_.shot("picked.png")), 220, 60, 1000, 670), 0);
}

}  // namespace
