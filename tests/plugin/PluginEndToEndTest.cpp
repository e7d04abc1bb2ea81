// The built Selvara.xpl installed in a fresh X-Plane folder and run by xpsim.
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <regex>

namespace {

using selvara_test::LineOrder;
using selvara_test::LinesContaining;
using selvara_test::ReadFile;

class PluginEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { pluginFolder_ = selvara_test::InstallPlugin(root_.path()); }

    selvara_test::RunResult run(std::vector<std::string> args)
    {
        auto result = selvara_test::RunXpsim(root_.path(), args);
        EXPECT_FALSE(result.timedOut);
        return result;
    }
    std::string pluginLog() const { return ReadFile(pluginFolder_ / "Selvara.log"); }
    std::string xplaneLog() const { return ReadFile(root_.logTxt()); }

    // The lines of the frame and of the ImGui layer it starts and stops: the traffic
    // engine's lines ("TCASTraffic: ...") come between them and are checked with the engine.
    static std::vector<std::string> SelvaraLines(const std::string& text)
    {
        std::vector<std::string> lines = LinesContaining(text, "] [Selvara] [");
        std::erase_if(lines, [](const std::string& line) { return line.find("] TCASTraffic: ") != std::string::npos; });
        return lines;
    }
    static std::string SelvaraText(const std::string& text)
    {
        std::string joined;
        for (const std::string& line : SelvaraLines(text)) joined += line + "\n";
        return joined;
    }

    selvara_test::TempXPlaneRoot root_{"frame-e2e"};
    std::filesystem::path pluginFolder_;
};

// Logging, the layer with its fonts (the engine's lines come next), and the layer gone
// before the frame's last line. xpsim has an OpenGL context and the fonts are installed:
// the layer has no error to report.
const std::vector<std::string> kLifecycle{"] [INFO] spdlog file path: ",
                                          "] [INFO] Selvara starting up",
                                          "] [INFO] ImGui ini path: ",
                                          "] [INFO] ImGui initialized for X-Plane.",
                                          "] [INFO] Loading: ../fonts/open-sans/OpenSans-Regular.ttf",
                                          "] [INFO] Loading: ../fonts/open-sans/OpenSans-Regular.ttf",
                                          "] [INFO] Loading: ../fonts/open-sans/OpenSans-Bold.ttf",
                                          "] [INFO] Loading: ../fonts/droid-sans-mono/DroidSansMono.ttf",
                                          "] [INFO] Loading: ../fonts/droid-sans-mono/DroidSansMono.ttf",
                                          "] [INFO] Font atlas built successfully.",
                                          "] [INFO] Selvara enabled",
                                          "] [INFO] Selvara disabled",
                                          "] [INFO] ImGui shutdown for X-Plane.",
                                          "] [INFO] Selvara shutting down"};

// Each line of kLifecycle on the line of its own index.
std::vector<int> EveryLineInTurn()
{
    std::vector<int> order(kLifecycle.size());
    std::iota(order.begin(), order.end(), 0);
    return order;
}

TEST_F(PluginEndToEndTest, StartsAndStopsInOrderWritingEveryLineToAllThreeDestinations)
{
    const auto result = run({"--seconds", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::vector<std::string> lines = SelvaraLines(pluginLog());
    ASSERT_EQ(lines.size(), kLifecycle.size()) << pluginLog();
    const std::vector<int> order = LineOrder(SelvaraText(pluginLog()), kLifecycle);
    EXPECT_EQ(order, EveryLineInTurn());
    EXPECT_NE(lines[0].find("spdlog file path: " + (pluginFolder_ / "Selvara.log").string()), std::string::npos);
    EXPECT_TRUE(lines[2].ends_with("ImGui ini path: " + (pluginFolder_ / "lin_x64" / "imgui.ini").string()))
        << lines[2];
    const std::regex kLine(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Selvara\] \[INFO\] .+$)");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, kLine)) << line;

    EXPECT_EQ(SelvaraLines(result.out), lines);
    EXPECT_EQ(SelvaraLines(xplaneLog()), lines);
    // X-Plane enables the plug-in after it started, and finds nothing of it left behind.
    const std::vector<int> simulatorOrder =
        LineOrder(xplaneLog(), {"Selvara starting up", "xpsim: started Selvara", "Selvara enabled"});
    EXPECT_EQ(std::count(simulatorOrder.begin(), simulatorOrder.end(), -1), 0) << xplaneLog();
    EXPECT_TRUE(LinesContaining(xplaneLog(), "left registered").empty()) << xplaneLog();
}

TEST_F(PluginEndToEndTest, AnswersTheConfigurationCommandsInEveryPhase)
{
    const auto result = run({"--seconds", "2", "--command", "quorl/configuration/show@0.2", "--command",
                             "quorl/configuration/toggle@0.5", "--command", "quorl/configuration/hide@1.0"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(LineOrder(SelvaraText(pluginLog()), kLifecycle), EveryLineInTurn());
    // xpsim ends a run with an error for a command nobody created.
    EXPECT_TRUE(LinesContaining(xplaneLog(), "xpsim: error").empty()) << xplaneLog();
    EXPECT_TRUE(LinesContaining(xplaneLog(), "left registered").empty()) << xplaneLog();
}

TEST_F(PluginEndToEndTest, UnwritableLogFileStillLogsToStandardOutputAndXPlanesLog)
{
    // A folder where the file should be: no one can open it for writing.
    std::filesystem::create_directories(pluginFolder_ / "Selvara.log");
    const auto result = run({"--seconds", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const std::string& text : {result.out, xplaneLog()}) {
        const std::vector<std::string> lines = SelvaraLines(text);
        ASSERT_EQ(lines.size(), kLifecycle.size()) << text;
        EXPECT_NE(lines[0].find("] [WARNING] cannot write log file "), std::string::npos) << lines[0];
        const std::vector<int> order = LineOrder(
            text, {"Selvara starting up", "Selvara enabled", "Selvara disabled", "Selvara shutting down"});
        EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(pluginFolder_ / "Selvara.log"));
}

TEST_F(PluginEndToEndTest, FailedStartReportsTheErrorAndLeavesNothingRegistered)
{
    // Datarefs the start-up binds; without any one of them the plug-in cannot start.
    for (const char* missing : {"sim/time/total_running_time_sec", "sim/flightmodel/position/latitude",
                                "sim/cockpit2/tcas/indicators/tcas_alert"}) {
        SCOPED_TRACE(missing);
        const auto result = run({"--seconds", "1", "--without-dataref", missing});
        // xpsim reports a plug-in that did not start as an error of the run.
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        const std::string error = std::string("] [ERROR] Selvara: failed to initialize: Invalid DataRef: ") + missing;
        for (const std::string& text : {pluginLog(), xplaneLog(), result.out}) {
            const std::vector<std::string> lines = SelvaraLines(text);
            // The error, then the layer that started before the engine is taken down again.
            ASSERT_GE(lines.size(), 2u) << text;
            EXPECT_TRUE(lines[lines.size() - 2].ends_with(error.substr(1))) << lines[lines.size() - 2];
            EXPECT_TRUE(lines.back().ends_with("] [INFO] ImGui shutdown for X-Plane.")) << lines.back();
            EXPECT_TRUE(LinesContaining(text, "Selvara enabled").empty()) << text;
        }
        EXPECT_FALSE(LinesContaining(xplaneLog(), "XPluginStart returned 0").empty()) << xplaneLog();
        // The simulator names whatever a plug-in it unloads left behind.
        EXPECT_TRUE(LinesContaining(xplaneLog(), "left registered").empty()) << xplaneLog();
    }
}

}  // namespace
