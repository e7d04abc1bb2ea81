// The real Selvara.xpl in xpsim, as a long session treats it: reloaded hundreds of times with
// full traffic, and flown beside a neighbour plug-in that writes hostile values to every one of
// our datarefs and runs every one of our commands every frame, with the window hidden and
// open. Run in the sanitizer leg too, where any leak fails xpsim's exit.
#include "DataRefTable.h"
#include "SettingsFile.h"
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using selvara_test::LinesContaining;
using selvara_test::ReadFile;

constexpr const char* kSignature = "com.quorl.selvara";
constexpr int kSlots = 8;

// Eight intruders from eight directions, clear of the own aircraft, and the fighter, all
// switched on at `t` (switched-on states are not saved, so every start needs this).
std::string SwitchOnTraffic(double t)
{
    std::ostringstream steps;
    for (int i = 0; i < kSlots; ++i) steps << t << " set quorl/config/enabled[" << i << "]=1\n";
    steps << t << " command quorl/fighter/activate\n";
    return steps.str();
}

// The one from behind flies faster than the own aircraft's 250 kt: at its speed it would
// never close, and such settings plan no encounter.
std::string EightIntruderSettings()
{
    std::ostringstream steps;
    steps << "0 set quorl/config/num_targets=8\n";
    for (int i = 0; i < kSlots; ++i) {
        steps << "0 set quorl/config/distance_nm[" << i << "]=" << 8 + i << "\n"
              << "0 set quorl/config/bearing_deg[" << i << "]=" << 45 * i - 180 << "\n"
              << "0 set quorl/config/speed_kt[" << i << "]=" << 260 + 10 * i << "\n"
              << "0 set quorl/config/lateral_offset_ft[" << i << "]=1500\n";
    }
    return steps.str();
}

class ReliabilityEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pluginFolder_ = selvara_test::InstallPlugin(root_.path(), selvara_test::BuiltPluginInstall(selvara_test::Build::Linux));
        if (keep_) root_.keep();
    }

    selvara_test::RunResult run(const std::string& scenario, double seconds, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = selvara_test::ScenarioArgs(root_.path(), scenario);
        args.insert(args.end(), {"--seconds", std::to_string(seconds), "--plugin",
                                 (pluginFolder_ / "lin_x64" / "Selvara.xpl").string()});
        args.insert(args.end(), extra.begin(), extra.end());
        auto result = selvara_test::RunXpsim(root_.path(), args, std::chrono::seconds(900));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.err.substr(0, 4000);
        return result;
    }
    std::string xplaneLog() const { return ReadFile(root_.logTxt()); }
    std::size_t count(const std::string& text) const { return LinesContaining(xplaneLog(), text).size(); }
    std::string ini() const { return ReadFile(root_.preferencesFolder() / "Selvara.ini"); }

    selvara_test::TempXPlaneRoot root_{"reliability-e2e"};
    bool keep_ = std::getenv("SELVARA_KEEP") != nullptr;
    std::filesystem::path pluginFolder_;
};

constexpr int kCycles = 200;

// X-Plane's plug-in manager disables, reloads and enables a plug-in at the user's whim: every
// cycle leaves nothing registered, nothing leaks, the settings come back each time and the
// traffic flies again.
TEST_F(ReliabilityEndToEndTest, TwoHundredReloadsWithFullTrafficLeaveNothingBehind)
{
    std::ostringstream scenario;
    scenario << EightIntruderSettings() << "0.5 set quorl/config/distance_nm[2]=13.25\n" << SwitchOnTraffic(0.6);
    double t = 1.0;
    for (int cycle = 0; cycle < kCycles; ++cycle, t += 0.5) {
        scenario << t << " plugin reload " << kSignature << "\n" << SwitchOnTraffic(t + 0.05);
        if (cycle % 10 == 5) {
            scenario << t + 0.2 << " plugin disable " << kSignature << "\n"
                     << t + 0.3 << " plugin enable " << kSignature << "\n";
        }
    }
    run(scenario.str(), t + 1.0);

    EXPECT_EQ(count("] [INFO] Selvara starting up"), std::size_t{kCycles + 1});
    EXPECT_EQ(count("] [INFO] Selvara shutting down"), std::size_t{kCycles + 1});
    EXPECT_EQ(count("TCASTraffic: loaded configuration from"), std::size_t{kCycles});
    EXPECT_EQ(count("left registered"), 0u) << "something outlived its plug-in";
    EXPECT_EQ(count("exception in"), 0u);
    EXPECT_GE(count("spawn (no active target)"), std::size_t{kCycles * kSlots});
    EXPECT_GE(count("TCASTraffic: fighter activated via command"), std::size_t{kCycles});
    EXPECT_NE(ini().find("distance_nm=13.25"), std::string::npos) << ini();
}

// Every value the neighbour writes is met where it enters: nothing crashes, no value that is
// not a number reaches a TCAS target or a drawn aircraft, memory stays flat (also while the
// window is open and drawn every frame), the log grows a few kilobytes a minute, and the
// settings file afterwards is a file the reader takes whole and that writes back the same.
class HostileNeighbour : public ReliabilityEndToEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostileNeighbour, WritingEveryShapeAndRunningEveryCommandEveryFrameBreaksNothing)
{
    const bool windowOpen = GetParam();
    {
        std::ofstream names(root_.path() / "hostile-datarefs.txt");
        for (const PublishedRow& row : PublishedRows()) names << row.name << "\n";
        std::ofstream commands(root_.path() / "hostile-commands.txt");
        for (int n = 1; n <= kSlots; ++n) {
            for (const char* verb : {"activate", "deactivate", "reposition"}) {
                commands << "quorl/intruder/" << n << "/" << verb << "\n";
            }
        }
        for (const char* name : {"quorl/fighter/activate", "quorl/fighter/deactivate", "quorl/fighter/reposition",
                                 "quorl/fighter/rock_wings", "quorl/rescan_csl"}) {
            commands << name << "\n";
        }
        std::ofstream(root_.path() / "hostile-watched.txt") << (pluginFolder_ / "Selvara.log").string() << "\n";
    }
    const std::filesystem::path trace = root_.path() / "trace.jsonl";
    const std::filesystem::path picture = root_.path() / "window.png";
    constexpr double kSeconds = 180.0;
    std::vector<std::string> extra{"--plugin", HOSTILE_XPL, "--trace", trace.string()};
    if (windowOpen) extra.insert(extra.end(), {"--screenshot", picture.string() + "@20"});
    run(EightIntruderSettings() + SwitchOnTraffic(0.6) + (windowOpen ? "0.7 command quorl/configuration/show\n" : ""),
        kSeconds, extra);

    if (windowOpen) {
        // Open (before the memory is first measured, so that the screenshot costs nothing in
        // it): much of the desktop is the window, not its background.
        ASSERT_TRUE(std::filesystem::exists(picture));
        const xpsim::Image shot = xpsim::ReadPng(picture);
        ASSERT_FALSE(shot.empty());
        const xpsim::Pixel background = shot.at(shot.width() - 1, shot.height() - 1);
        long drawn = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) drawn += shot.at(x, y) == background ? 0 : 1;
        }
        EXPECT_GT(drawn, 100000L) << "pixels of the window";
    }
    const std::vector<std::string> report = LinesContaining(xplaneLog(), "Hostile Neighbour: tried ");
    ASSERT_EQ(report.size(), 1u) << xplaneLog().substr(0, 2000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report[0], m, std::regex(R"(tried (\d+) shapes .* (\d+) kB at 30 s, (\d+) kB)")))
        << report[0];
    RecordProperty("shapes", m[1].str());
    EXPECT_GT(std::stol(m[1]), 100000L);
    const long at30 = std::stol(m[2]), atEnd = std::stol(m[3]);
    RecordProperty("resident_kb_growth", std::to_string(atEnd - at30));
    // AddressSanitizer holds freed memory back in quarantine; its leak check covers that leg.
    // What grows otherwise is xpsim's own record of every aircraft instance ever made (the
    // neighbour's writes respawn intruders every few frames): a few MB a minute. A value kept
    // per write (10800 frames of 100 kB strings) would be gigabytes.
    if (!std::getenv("ASAN_OPTIONS")) {
        EXPECT_LT(atEnd - at30, 64 * 1024) << "kB grown after 30 s";
    }

    // Only a few events of each kind a minute are logged one by one; the rest are counted.
    const std::vector<std::string> watched = LinesContaining(xplaneLog(), "Hostile Neighbour: watched file ");
    ASSERT_EQ(watched.size(), 1u);
    ASSERT_TRUE(std::regex_search(watched[0], m, std::regex(R"((\d+) bytes at 60 s, (\d+) bytes at 170 s)")))
        << watched[0];
    const double kbPerMinute = double(std::stol(m[2]) - std::stol(m[1])) / 1024.0 / (110.0 / 60.0);
    RecordProperty("log_kb_per_minute", std::to_string(kbPerMinute));
    EXPECT_LT(kbPerMinute, 20.0);

    // The trace writes a number that is not finite as null; none may stand in it.
    const std::string traced = ReadFile(trace);
    ASSERT_FALSE(traced.empty());
    EXPECT_FALSE(std::regex_search(traced, std::regex(R"([:,\[]null[,\]}])"))) << "a non-finite value was traced";
    EXPECT_GE(count("spawn (no active target)"), std::size_t{kSlots});
    EXPECT_GE(count("XPMP2/Selvara"), 1u);

    const std::string file = ini();
    SettingsReader reader(StoredSettings{});
    std::istringstream in(file);
    reader.readAll(in);
    EXPECT_TRUE(reader.rejected().empty());
    EXPECT_EQ(FormatSettings(reader.settings(), "\n").text, file);
}

INSTANTIATE_TEST_SUITE_P(Window, HostileNeighbour, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Open" : "Hidden");
                         });

}  // namespace
