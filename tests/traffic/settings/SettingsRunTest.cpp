// The built plug-in in xpsim: the settings file across restarts, and the autosave deadline on
// the simulator clock, pinned between scenario markers that xpsim logs at the start of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace {

namespace fs = std::filesystem;

// The file's path follows this text in the log, so it matches a save to whatever path. It serves
// both as an entry in the ordered search and as the needle for counting saves.
const std::string kSaved = "TCASTraffic: saved configuration to ";

// GoogleTest builds a new fixture for each test, so each starts with its own root and plug-in.
// Runs within one test share that root, which is how the file saved by a first run is there for a
// second one to load.
class SettingsRun : public testing::Test {
protected:
    void SetUp() override
    {
        selvara_test::PluginInstall install;
        install.resourceFolder = selvara_test::KitResourceFolder();
        install.cslFolder = selvara_test::KitTestCslFolder();
        selvara_test::InstallPlugin(root.path(), install);
    }

    // Runs xpsim; returns its Log.txt.
    std::string run(const std::vector<std::string>& args)
    {
        const selvara_test::RunResult result = selvara_test::RunXpsim(root.path(), args);
        // A non-fatal check: after a bad exit the log is still returned, so the caller's own
        // checks can show how far the run came.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return selvara_test::ReadFile(root.logTxt());
    }

    fs::path writeScenario(const std::string& text) const
    {
        const fs::path file = root.path() / "autosave.txt";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before xpsim is given its path.
        std::ofstream(file) << text;
        return file;
    }

    fs::path ini() const { return root.preferencesFolder() / "Selvara.ini"; }

    selvara_test::TempXPlaneRoot root{"settings-run"};
};

TEST_F(SettingsRun, SettingsSurviveARestartAndSwitchedOnStatesDoNot)
{
    // Array elements count from 0 and intruders from 1, so distance_nm[2] and intruder/3 are the
    // same slot, the last of three. The fighter is switched on here so that the second run can
    // show that this state was not kept.
    const std::string first = run({"--seconds", "2", "--set", "quorl/config/num_targets=3",
                                   "--set", "quorl/config/distance_nm[2]=7.5", "--set", "quorl/intruder/3/airline=\"DLH\"",
                                   "--set", "quorl/config/fighter/position_dir_deg=90",
                                   "--set", "quorl/config/fighter/enabled=1"});
    EXPECT_EQ(selvara_test::LinesContaining(first, "loaded configuration").size(), 0u) << "no file at the first start";
    const std::vector<std::string> lines = selvara_test::Lines(selvara_test::ReadFile(ini()));
    // 55 lines: six for [general] with its five keys, 14 for each of the three slots (an empty
    // line, the header and 12 keys), and seven for the fighter (an empty line, the header and five
    // keys). The check is fatal because the lines are indexed below.
    ASSERT_EQ(lines.size(), 6u + 3u * 14u + 7u);
    EXPECT_EQ(lines[1], "num_targets=3");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "distance_nm=7.5"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "airline=DLH"), 1);
    // The slots end at index 47, so 48 is the empty line, 49 the [fighter] header and 50 its first
    // key.
    EXPECT_EQ(lines[6 + 3 * 14 + 2], "position_dir_deg=90");

    const fs::path trace = root.path() / "trace.jsonl";
    const std::string second =
        run({"--seconds", "1", "--trace", trace.string(), "--trace-dataref", "quorl/config/num_targets",
             "--trace-dataref", "quorl/config/fighter/position_dir_deg", "--trace-dataref",
             "quorl/config/fighter/enabled", "--trace-dataref", "quorl/intruder/3/airline"});
    EXPECT_EQ(selvara_test::LinesContaining(second, "TCASTraffic: loaded configuration from " + ini().string()).size(),
              1u);
    const std::vector<std::string> frames = selvara_test::Lines(selvara_test::ReadFile(trace));
    ASSERT_FALSE(frames.empty());
    // The first traced frame is the one to look at, since it shows the values start-up left in the
    // datarefs.
    const std::string& frame = frames.front();
    EXPECT_NE(frame.find("\"quorl/config/num_targets\":3"), std::string::npos) << frame;
    EXPECT_NE(frame.find("\"quorl/config/fighter/position_dir_deg\":90"), std::string::npos) << frame;
    EXPECT_NE(frame.find("\"quorl/config/fighter/enabled\":0"), std::string::npos) << frame;
    EXPECT_NE(frame.find("\"quorl/intruder/3/airline\":\"DLH\""), std::string::npos) << frame;
}

// At 64 frames a second every frame time is exact in single precision. A change written at
// the start of the frame at 5 s arrives after the frame at 319/64 s, so the deadline is
// 14.984375 s; the save must come in that frame, after its marker and before the next one.
TEST_F(SettingsRun, AutosaveComesInTheFirstFrameTenSecondsAfterTheChange)
{
    const fs::path scenario = writeScenario("# settings changes and frame markers\n"      // 1
                                            "5 set quorl/config/fighter/position_distance_ft=800\n"  // 2
                                            "10 set quorl/config/fighter/altitude_offset_ft=-40\n"   // 3
                                            "14.96875 message 99999\n"                              // 4
                                            "14.984375 message 99999\n"                             // 5
                                            "15 message 99999\n"                                    // 6
                                            "25 set quorl/config/fighter/position_dir_deg=90\n"     // 7
                                            "34.96875 message 99999\n"                              // 8
                                            "34.984375 message 99999\n"                             // 9
                                            "35 message 99999\n");                                  // 10
    const std::string log = run({"--fps", "64", "--seconds", "40", "--scenario", scenario.string()});
    const auto marker = [&](int line) { return "scenario " + scenario.string() + ":" + std::to_string(line); };

    const std::vector<int> order =
        selvara_test::LineOrder(log, {marker(2), marker(3), marker(4), marker(5), kSaved, marker(6), marker(7),
                                      marker(8), marker(9), kSaved, marker(10), "Selvara disabled", kSaved,
                                      "Selvara shutting down"});
    // An entry that is not found in its place gives -1, so a single save out of order shows up
    // here.
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << log;
    // Exactly those saves: nothing between the change and the deadline frame, one at each deadline,
    // then the saves at disable and stop.
    const std::vector<std::string> saves = selvara_test::LinesContaining(log, kSaved);
    EXPECT_EQ(saves.size(), 4u) << log;
    // Each entry is looked for after the one before it. With no early save, the first save lies
    // behind marker 5, so no marker 5 follows it and the last entry is -1. An early save would let
    // marker 5 be found.
    const std::vector<int> savedBeforeDeadline = selvara_test::LineOrder(log, {marker(2), kSaved, marker(5)});
    EXPECT_EQ(savedBeforeDeadline.back(), -1) << "saved before the deadline frame";

    const std::string text = selvara_test::ReadFile(ini());
    EXPECT_NE(text.find("position_distance_ft=800\n"), std::string::npos);
    EXPECT_NE(text.find("altitude_offset_ft=-40\n"), std::string::npos);
    EXPECT_NE(text.find("position_dir_deg=90\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(ini().string() + ".tmp"));
}

}  // namespace
