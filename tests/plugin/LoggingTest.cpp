/*
 * Checks the logging set-up in-process: one logger whose lines go to standard output, to a file in
 * the plug-in folder and to X-Plane's log. Each test calls InitLogging, logs through the Log
 * functions or spdlog's default logger, and reads the destinations back as text. The first line
 * after a start is either the file's path or a warning that the file cannot be written, so the
 * expected counts are one higher than the messages a test logs.
 */
#include "InProcessTest.h"
#include "log/Log.h"
#include "support/SpecialFiles.h"
#include "support/TextFiles.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using selvara_test::Lines;
using selvara_test::LinesContaining;
using selvara_test::ReadFile;

class LoggingTest : public InProcessTest {
protected:
    // Also ends logging for tests that return early at a failed ASSERT or never shut down
    // themselves. For the others this is a repeated ShutdownLogging, which has to be harmless.
    void TearDown() override
    {
        ShutdownLogging();
        InProcessTest::TearDown();
    }

    std::filesystem::path logFile(const std::string& name = "Selvara.log") const { return pluginFolder() / name; }

    // The lines of the given logger in a text that may hold other lines too.
    static std::vector<std::string> LinesOf(const std::string& text, const std::string& logger = "Selvara")
    {
        // The logger's name between its brackets tells its lines from whatever else standard
        // output or X-Plane's log holds.
        return LinesContaining(text, "] [" + logger + "] [");
    }

    // The regex checks only the start of the line; level and message are compared literally, so
    // paths and braces need no escaping. In "[time] [Selvara] [INFO] bad" the two checks overlap
    // on "] [", leaving no gap for stray text.
    static bool IsLine(const std::string& line, const std::string& level, const std::string& message)
    {
        static const std::regex kPrefix(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Selvara\] \[)");
        return std::regex_search(line, kPrefix) && line.ends_with("] [" + level + "] " + message);
    }
};

TEST_F(LoggingTest, EveryLineReachesStandardOutputTheFileAndXPlanesLogAlike)
{
    testing::internal::CaptureStdout();
    InitLogging("Selvara");
    // LogInfo takes its text literally, while spdlog::info below fills in its braces.
    LogInfo("braces {} and {0} stay");
    spdlog::info("{} starting up", "Selvara");
    // Line breaks are dropped, CR as well as LF, so one message stays one line: "multilinetext".
    LogWarn("multi\nline\r\ntext\n");
    LogError("bad");
    LogDebug("hidden debug");
    LogTrace("hidden trace");
    spdlog::debug("hidden {}", "debug");
    // Every line is flushed at once: the file holds it before shutdown.
    const std::string file = ReadFile(logFile());
    ShutdownLogging();
    const std::string console = testing::internal::GetCapturedStdout();

    const std::vector<std::string> lines = Lines(file);
    // The path line and four messages; the two debug lines and the trace line are below the level.
    ASSERT_EQ(lines.size(), 5u) << file;
    EXPECT_TRUE(IsLine(lines[0], "INFO", "spdlog file path: " + logFile().string())) << lines[0];
    EXPECT_TRUE(IsLine(lines[1], "INFO", "braces {} and {0} stay")) << lines[1];
    EXPECT_TRUE(IsLine(lines[2], "INFO", "Selvara starting up")) << lines[2];
    EXPECT_TRUE(IsLine(lines[3], "WARNING", "multilinetext")) << lines[3];
    EXPECT_TRUE(IsLine(lines[4], "ERROR", "bad")) << lines[4];
    EXPECT_TRUE(file.ends_with("bad\n"));

    // Whole lines are compared, timestamps included.
    EXPECT_EQ(LinesOf(console), lines);
    EXPECT_EQ(LinesOf(xplaneLog()), lines);
    EXPECT_EQ(xplaneLog().find("hidden"), std::string::npos);
}

TEST_F(LoggingTest, FileIsTruncatedAtEveryStartAndBeginsWithItsPath)
{
    std::ofstream(logFile()) << "a line from an earlier run\n";
    for (int start = 0; start < 2; ++start) {
        InitLogging("Selvara");
        LogInfo("run " + std::to_string(start));
        ShutdownLogging();
        const std::vector<std::string> lines = Lines(ReadFile(logFile()));
        // Appending instead of truncating would give three lines in the first round.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(IsLine(lines[0], "INFO", "spdlog file path: " + logFile().string()));
        EXPECT_TRUE(IsLine(lines[1], "INFO", "run " + std::to_string(start)));
    }
}

TEST_F(LoggingTest, SecondInitLoggingKeepsNameSinksAndFile)
{
    InitLogging("Selvara");
    InitLogging("ImGui::XP");
    LogInfo("after the second call");
    EXPECT_EQ(spdlog::default_logger()->name(), "Selvara");
    // Standard output, the file and X-Plane's log; a second set of sinks would repeat every line.
    EXPECT_EQ(spdlog::default_logger()->sinks().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(logFile("ImGui__XP.log")));
    const std::vector<std::string> lines = Lines(ReadFile(logFile()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsLine(lines[1], "INFO", "after the second call"));
}

TEST_F(LoggingTest, LoggerNameWithBlankAndColonNamesTheFileWithUnderscores)
{
    InitLogging("My Plug:in");
    LogInfo("named");
    // Only the file name is changed: the lines keep the blank and the colon, so the filter uses
    // the raw name.
    EXPECT_EQ(LinesOf(ReadFile(logFile("My_Plug_in.log")), "My Plug:in").size(), 2u);
}

TEST_F(LoggingTest, UnwritableLogFileLeavesConsoleAndXPlaneLog)
{
    // A folder in the file's place cannot be opened for writing, not even by root.
    std::filesystem::create_directories(logFile());
    // Capturing starts before InitLogging, which already writes the warning.
    testing::internal::CaptureStdout();
    InitLogging("Selvara");
    LogInfo("still logging");
    ShutdownLogging();
    const std::string console = testing::internal::GetCapturedStdout();

    for (const std::string& text : {console, xplaneLog()}) {
        const std::vector<std::string> lines = LinesOf(text);
        ASSERT_EQ(lines.size(), 2u) << text;
        EXPECT_NE(lines[0].find("] [WARNING] cannot write log file " + logFile().string()), std::string::npos)
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; logging to standard output and X-Plane's log only")) << lines[0];
        EXPECT_TRUE(IsLine(lines[1], "INFO", "still logging"));
    }
}

// Only a regular file is opened as the log: opening a FIFO would wait for a reader (blocking
// the simulator's start-up), and a device is no log. Each is left as it is, with one warning.
TEST_F(LoggingTest, WhatIsNoRegularFileIsNotOpenedAsTheLog)
{
    using selvara_test::SpecialFile;
    for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::LinkToDevZero}) {
        const std::string what = selvara_test::DescribeSpecialFile(kind);
        SCOPED_TRACE(what);
        std::filesystem::remove(logFile());
        ASSERT_TRUE(selvara_test::MakeSpecialFile(kind, logFile()));
        // X-Plane's log grows over both rounds, so each looks only at what was added since here.
        const std::size_t from = xplaneLog().size();
        InitLogging("Selvara");
        LogInfo("still logging");
        ShutdownLogging();
        const std::vector<std::string> lines = LinesOf(xplaneLog().substr(from));
        ASSERT_EQ(lines.size(), 2u) << xplaneLog().substr(from);
        EXPECT_TRUE(IsLine(lines[0], "WARNING",
                           "cannot write log file " + logFile().string() + " (it is " + what +
                               ", not a regular file); logging to standard output and X-Plane's log only"))
            << lines[0];
        EXPECT_TRUE(IsLine(lines[1], "INFO", "still logging"));
        // is_regular_file follows links, so the link is judged by the device it points to.
        EXPECT_FALSE(std::filesystem::is_regular_file(logFile())) << "left as it is";
    }
}

TEST_F(LoggingTest, NothingIsLoggedWithoutALogger)
{
    LogInfo("before any logger");
    InitLogging("Selvara");
    ShutdownLogging();
    ShutdownLogging();
    LogError("after shutdown");
    // Default-logger lines after shutdown are dropped, not a null dereference.
    spdlog::error("after {}", "shutdown");
    EXPECT_EQ(xplaneLog().find("before any logger"), std::string::npos);
    EXPECT_EQ(xplaneLog().find("after shutdown"), std::string::npos);
    // Just the path line: the messages before the start and after the shutdown missed the file
    // too.
    EXPECT_EQ(Lines(ReadFile(logFile())).size(), 1u);
}

}  // namespace
