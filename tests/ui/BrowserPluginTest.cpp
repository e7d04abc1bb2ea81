// The folder browser end to end: a test plug-in that owns a browser, loaded into xpsim and
// driven by scenario actions as a user would, looked at through the choices and listings it
// logs, screenshots and the bench. A first short run tells where the controls are.
#include "BenchExpectations.h"
#include "PluginInstall.h"
#include "TempXPlaneRoot.h"
#include "TextFiles.h"
#include "XpsimRun.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using selvara_test::LineOrder;
using selvara_test::LinesContaining;

struct Point {
    int x = 0;
    int y = 0;
};

class BrowserPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        selvara_test::PluginInstall install;
        install.library = BROWSER_TEST_PLUGIN;
        install.name = "SelvaraBrowserTest";
        selvara_test::InstallPlugin(root.path(), install);
        tree = root.path() / "browse";
        fs::create_directories(tree / "Alpha" / "inner");
        fs::create_directories(tree / "Beta");
        fs::create_directories(tree / "$hidden");
        std::ofstream(tree / "notes.txt") << "x";
    }
    void setUpBrowser(int flags, const fs::path& start, const std::string& filters = "", const std::string& mode = "")
    {
        std::ofstream(root.path() / "browser-test.txt")
            << flags << "\n" << start.string() << "\n" << filters << "\n" << mode << "\n";
    }
    selvara_test::RunResult run(const std::string& scenario, std::vector<std::string> args)
    {
        const std::vector<std::string> scenarioArgs = selvara_test::ScenarioArgs(root.path(), scenario);
        args.insert(args.begin(), scenarioArgs.begin(), scenarioArgs.end());
        auto result = selvara_test::RunXpsim(root.path(), args);
        log = selvara_test::ReadFile(root.logTxt());
        return result;
    }
    // Where the controls are (the last place each was logged at), after a run of the scenario.
    std::map<std::string, Point> controls(const std::string& scenario)
    {
        const auto result = run(scenario, {"--seconds", "1.5"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::map<std::string, Point> at;
        const std::regex line(R"(BrowserTest: at (\w+) (-?\d+) (-?\d+))");
        for (const std::string& text : LinesContaining(log, "BrowserTest: at ")) {
            std::smatch m;
            if (std::regex_search(text, m, line)) at[m[1].str()] = {std::stoi(m[2].str()), std::stoi(m[3].str())};
        }
        return at;
    }
    static std::string click(double t, Point p)
    {
        std::ostringstream out;
        out << t << " mouse_move " << p.x << " " << p.y << "\n" << t + 0.05 << " click " << p.x << " " << p.y << "\n";
        return out.str();
    }
    static std::string doubleClick(double t, Point p)
    {
        std::ostringstream out;
        out << t << " mouse_move " << p.x << " " << p.y << "\n"
            << t + 0.05 << " click " << p.x << " " << p.y << "\n"
            << t + 0.1 << " click " << p.x << " " << p.y << "\n";
        return out.str();
    }
    std::size_t count(const std::string& needle) const { return LinesContaining(log, needle).size(); }
    std::string listing(const fs::path& dir, const std::string& labels) const
    {
        return "BrowserTest: listing " + dir.string() + " : " + labels;
    }

    selvara_test::TempXPlaneRoot root{"browser-e2e"};
    fs::path tree;
    std::string log;
};

constexpr int kStatusWindowFlags = 0x61;  // PickFolders, EscapeCloses, NewFolderButton
const std::string kTreeLabels = "[D] .. [D] Alpha [D] Beta [F] notes.txt";

TEST_F(BrowserPluginTest, StatusWindowsBrowserChoosesNavigatesCancelsAndCreatesFoldersAsAUserWould)
{
    setUpBrowser(kStatusWindowFlags, tree);
    auto at = controls("");
    ASSERT_TRUE(at.count("row1") && at.count("ok") && at.count("new")) << log;
    EXPECT_EQ(count(listing(tree, kTreeLabels)), 1u) << "'$' names are not listed\n" << log;
    // The path buttons of the tree's folder: "/", then one per element; "browse" is the last.
    const int elements = static_cast<int>(std::distance(tree.begin(), tree.end()));
    const Point browseButton = at["path" + std::to_string(elements - 1)];
    const Point parentButton = at["path" + std::to_string(elements - 2)];

    const std::string opened = click(1.0, at["new"]);
    const auto box = controls(opened);
    ASSERT_TRUE(box.count("newok")) << log;

    const fs::path shot = root.path() / "browser.png";
    std::string scenario;
    scenario += click(1.0, at["row3"]);                 // notes.txt: a file, cannot be chosen
    scenario += click(1.3, at["row1"]);                 // Alpha selected
    scenario += click(1.6, at["ok"]);                   // -> choice .../Alpha
    scenario += doubleClick(2.5, at["row1"]);           // into Alpha, selection cleared
    scenario += click(3.0, at["ok"]);                   // -> choice .../Alpha (the folder itself)
    scenario += click(4.0, browseButton);               // back to browse by its path button
    scenario += "4.5 key ESCAPE\n";                     // -> closed without a choice
    scenario += click(5.5, at["new"]);
    scenario += "5.8 type \"Made here\"\n";
    scenario += click(6.5, box.at("newok"));            // created, listed
    scenario += click(7.0, at["new"]);
    scenario += "7.3 type \"Beta\"\n";
    scenario += click(8.0, box.at("newok"));            // exists: failed to create Beta
    scenario += "8.5 screenshot " + shot.string() + "\n";
    scenario += click(9.0, parentButton);                // the parent of browse, by its button
    scenario += click(9.5, at["cancel"]);
    const auto result = run(scenario, {"--seconds", "10.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const fs::path alpha = tree / "Alpha";
    const std::vector<std::string> order{
        "BrowserTest: choice " + alpha.string(),
        listing(alpha, "[D] .. [D] inner"),
        "BrowserTest: choice " + alpha.string(),
        listing(tree, kTreeLabels),
        "BrowserTest: closed without a choice",
        listing(tree, "[D] .. [D] Alpha [D] Beta [D] Made here [F] notes.txt"),
        "BrowserTest: status 'failed to create Beta'",
        listing(tree.parent_path(), "[D] .. [D] browse [D] Output [D] Resources [F] browser-test.txt"),
        "BrowserTest: closed without a choice",
    };
    const auto positions = LineOrder(log, order);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_GE(positions[i], 0) << order[i] << "\n" << log;
    EXPECT_EQ(count("BrowserTest: choice "), 2u) << "the file could not be chosen; Escape and cancel chose nothing";
    EXPECT_TRUE(fs::is_directory(tree / "Made here"));

    const xpsim::Image image = xpsim::ReadPng(shot);
    ASSERT_EQ(image.width(), 1920);
}

// Each frame draws only the rows in view, whatever the folder holds.
TEST_F(BrowserPluginTest, AFrameOfTheOpenBrowserOnTenThousandEntriesCostsWellUnderAMillisecond)
{
    const fs::path many = root.path() / "many";
    fs::create_directories(many);
    for (int i = 0; i < 10000; ++i) std::ofstream(many / ("model_" + std::to_string(i) + ".obj"));
    setUpBrowser(0x61, many, "", "quiet");
    const auto result = run("0.5 mouse_move 960 540\n", {"--seconds", "20", "--bench"});
    ui_test::ExpectQuietFrames(result, "Selvara Browser Test", 1000.0);
}

}  // namespace
