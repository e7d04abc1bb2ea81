// The General page's folder browser end to end: the real Selvara.xpl in xpsim, the browser
// opened with "Browse..." and driven by the mouse as a user would; what " ok " stored is read
// from the trace, what the screen showed from screenshots.
#include "Privileges.h"
#include "WindowRun.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using encounter_test::TracedRun;
using window_test::Click;
using window_test::DoubleClick;
using window_test::Global;
using window_test::Spot;

constexpr const char* kCustomPath = "quorl/config/csl_custom_path";

// With an additional folder that exists the engine lists it, so the folder list has two
// lines and "Browse..." sits one line lower than without.
constexpr Spot kBrowse{893, 382};
// The browser: 700x450, centred on the 1920x1080 desktop; its rows 26 px apart below the
// path buttons, " ok " at its bottom left.
constexpr Spot Row(int row) { return {700, 391 + 26 * row}; }
constexpr Spot kOk{634, 744};
constexpr int kListLeft = 620;
constexpr int kListTop = 378;
constexpr int kListRight = 1300;
constexpr int kListBottom = 720;
// Beside the status window and the browser: the simulator's own screen, far off and just
// right of and below the status window.
constexpr Spot kDesktop[] = {{1700, 950}, {1030, 200}, {300, 700}, {1330, 600}};
// The list pane's empty part, below "Add Intruder", left of the browser.
constexpr Spot kListPane{100, 500};

class FolderBrowserEndToEndTest : public window_test::WindowRunTest {
protected:
    void SetUp() override
    {
        tree_ = root_.path() / "tree";
        fs::create_directories(tree_ / "alpha");
    }
    std::vector<std::string> startingInTheTree() const
    {
        return {"--set", std::string(kCustomPath) + "=\"" + tree_.string() + "\""};
    }
    static std::string Show() { return "0.2 command quorl/configuration/show\n"; }
    static std::string Open() { return Show() + Click(1.0, kBrowse); }
    static std::string Screenshot(double t, const fs::path& file)
    {
        return std::to_string(t) + " screenshot " + file.string() + "\n";
    }
    // The mouse off the rows, which it would show hovered.
    static std::string Away(double t) { return std::to_string(t) + " mouse_move " + Global(Row(11)) + "\n"; }
    std::string stored(const TracedRun& r) const { return r.text(r.frames.size() - 1, kCustomPath); }

    fs::path tree_;
};

// Pixels of the list in the accent colour of a selected row (29, 141, 218) that is not
// hovered.
int SelectedRowPixels(const xpsim::Image& image)
{
    int count = 0;
    for (int y = kListTop; y < kListBottom; ++y) {
        for (int x = kListLeft; x < kListRight; ++x) {
            const xpsim::Pixel p = image.at(x, y);
            if (p.r < 45 && p.g > 130 && p.g < 152 && p.b > 205 && p.b < 230) ++count;
        }
    }
    return count;
}

TEST_F(FolderBrowserEndToEndTest, ADoubleClickedFolderIsEnteredWithNothingSelectedAndOkChoosesIt)
{
    // More entries inside "big" than its own row (2, after ".." and "alpha"): the second
    // press enters it, and its release lands on the new listing's row 2.
    for (int i = 1; i <= 6; ++i) fs::create_directories(tree_ / "big" / ("dir_" + std::to_string(i)));
    const fs::path selected = shot("selected.png");
    const fs::path entered = shot("entered.png");
    const TracedRun r = run(3.5,
                            Open() + Click(1.5, Row(2)) + Away(1.6) + Screenshot(1.8, selected) +
                                DoubleClick(2.0, Row(2)) + Away(2.4) + Screenshot(2.6, entered) + Click(3.0, kOk),
                            {kCustomPath}, startingInTheTree());
    ASSERT_FALSE(r.frames.empty());
    EXPECT_GT(SelectedRowPixels(xpsim::ReadPng(selected)), 1000) << "a single click selects the row";
    EXPECT_EQ(SelectedRowPixels(xpsim::ReadPng(entered)), 0) << "nothing selected in the folder entered";
    EXPECT_EQ(r.text(r.frameAt(2.9), kCustomPath), tree_.generic_string()) << "nothing stored before ok";
    EXPECT_EQ(stored(r), (tree_ / "big").generic_string());
}

// Root reads any folder, so the window runs as an unprivileged user for whom "zlocked"
// cannot be read.
TEST_F(FolderBrowserEndToEndTest, AFolderThatCannotBeReadLeavesTheBrowserInTheFolderItWasIn)
{
    std::string whyNot;
    const auto command = selvara_test::UnprivilegedCommand(whyNot);
    if (!command) GTEST_SKIP() << "no unprivileged user can run xpsim here: " << whyNot;
    runAs(*command);
    const fs::path locked = tree_ / "zlocked";
    fs::create_directories(locked / "inner");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);

    const fs::path failed = shot("failed.png");
    const TracedRun r = run(3.5, Open() + DoubleClick(2.0, Row(2)) + Away(2.4) + Screenshot(2.6, failed) + Click(3.0, kOk),
                            {kCustomPath}, startingInTheTree());
    ::chmod(locked.c_str(), 0755);
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(stored(r), tree_.generic_string()) << "neither the unreadable folder nor the start folder";
    // The error beside "cancel", and nothing selected.
    const xpsim::Image image = xpsim::ReadPng(failed);
    int text = 0;
    for (int y = 735; y < 755; ++y) {
        for (int x = 720; x < 1300; ++x) {
            const xpsim::Pixel p = image.at(x, y);
            if (p.r > 150 && p.g > 150 && p.b > 150) ++text;
        }
    }
    EXPECT_GT(text, 100) << "the status text";
    EXPECT_EQ(SelectedRowPixels(image), 0);
}

TEST_F(FolderBrowserEndToEndTest, TheModalBrowserVeilsThePluginsWindowAndNothingOfTheSimulatorsScreen)
{
    const fs::path closed = shot("closed.png");
    const fs::path open = shot("open.png");
    run(2.5, Show() + Screenshot(0.9, closed) + Click(1.0, kBrowse) + Screenshot(2.2, open), {}, startingInTheTree());
    const xpsim::Image before = xpsim::ReadPng(closed);
    const xpsim::Image after = xpsim::ReadPng(open);
    for (const Spot spot : kDesktop) {
        EXPECT_EQ(after.at(spot.x, spot.y), before.at(spot.x, spot.y)) << spot.x << ", " << spot.y;
    }
    const xpsim::Pixel pane = before.at(kListPane.x, kListPane.y);
    const xpsim::Pixel veiled = after.at(kListPane.x, kListPane.y);
    EXPECT_GT(veiled.r, pane.r + 20) << "the status window behind the browser is veiled";
    EXPECT_GT(veiled.b, pane.b + 20);
}

}  // namespace
