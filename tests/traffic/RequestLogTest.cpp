// Lines that outside requests cause: as they come while they are few, summarised with a count
// once they repeat, so that another plug-in writing requests every frame cannot flood the log;
// and the engine's lines going through it.
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RequestLog.h"
#include "XPLMUtilities.h"
#include "support/TextFiles.h"

namespace {

using Topic = RequestLog::Topic;
using selvara_test::Lines;
using selvara_test::LinesContaining;

constexpr double kFrameSec = 1.0 / 60.0;

// The default logger, replaced for the test by one that writes bare messages to a string.
class RequestLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = spdlog::default_logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out_);
        sink->set_pattern("%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    }
    void TearDown() override { spdlog::set_default_logger(previous_); }

    std::vector<std::string> lines() const { return Lines(out_.str()); }
    // Frames at 60 per second from `from` seconds on, each logging one event of the kind.
    void flood(Topic topic, int slot, double from, int frames, int linesPerEvent = 1)
    {
        for (int frame = 0; frame < frames; ++frame) {
            const double t = from + frame * kFrameSec;
            log_.beginFrame(t);
            for (int i = 0; i < linesPerEvent; ++i) log_.info(topic, slot, "event at {:.3f} line {}", t, i);
        }
    }

    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
    RequestLog log_;
};

TEST_F(RequestLogTest, AFewEventsAMinuteAreLoggedAsTheyCome)
{
    for (const double t : {1.0, 20.0, 59.0, 62.0, 80.0, 118.0}) {
        log_.beginFrame(t);
        log_.info(Topic::Spawn, 0, "spawn at {:.0f}", t);
        log_.info(Topic::Spawn, 0, "its type at {:.0f}", t);  // the same event
    }
    log_.flush();
    EXPECT_EQ(lines(), (std::vector<std::string>{"spawn at 1", "its type at 1", "spawn at 20", "its type at 20",
                                                 "spawn at 59", "its type at 59", "spawn at 62", "its type at 62",
                                                 "spawn at 80", "its type at 80", "spawn at 118", "its type at 118"}));
}

// An event in every frame for three minutes: the first three as they come, then once a minute
// the latest with the count of those it stands for; nothing is lost from the count.
TEST_F(RequestLogTest, AFloodIsSummarisedOnceAMinuteWithItsCount)
{
    constexpr int kFrames = 3 * 60 * 60;
    flood(Topic::Spawn, 2, 10.0, kFrames, 2);
    const std::vector<std::string> before = lines();
    log_.flush();
    const std::vector<std::string> all = lines();

    // Three minutes from 10 s: the first begins with three events as they came; each later
    // one with the held event that ended the one before, and its count.
    const std::vector<std::string> counts = LinesContaining(out_.str(), "TCASTraffic: ");
    ASSERT_EQ(counts.size(), 3u) << out_.str();
    EXPECT_EQ(all[0], "event at 10.000 line 0");
    EXPECT_EQ(all[1], "event at 10.000 line 1");
    EXPECT_EQ(all[4], "event at 10.033 line 0");
    EXPECT_EQ(all[6], "event at 69.983 line 0");
    EXPECT_EQ(counts[0], "TCASTraffic: 3597 more spawns of target 3 in 60 s, the last one above");
    EXPECT_EQ(counts[1], "TCASTraffic: 3600 more spawns of target 3 in 60 s, the last one above");
    EXPECT_EQ(all[9], "event at 129.983 line 0");
    EXPECT_EQ(all.size(), 6u + 3u + 3u + 3u);
    EXPECT_EQ(before.size() + 3, all.size()) << "the flush writes the last held event and its count";

    // Every event is either logged or counted.
    long logged = 0, counted = 0;
    for (const std::string& line : all) {
        if (line.ends_with("line 0")) ++logged;
        long n = 0;
        if (std::sscanf(line.c_str(), "TCASTraffic: %ld more", &n) == 1) counted += n - 1;  // the last is logged
    }
    EXPECT_EQ(logged + counted, kFrames);
}

TEST_F(RequestLogTest, KindsAreIndependentAndHeldLinesComeOutInTheOrderTheKindsAppeared)
{
    flood(Topic::Spawn, 0, 0.0, 300);
    log_.beginFrame(5.0);
    log_.info(Topic::Spawn, 1, "target 2 spawns once");
    log_.info(Topic::Rescan, -1, "a rescan");
    flood(Topic::Rescan, -1, 5.1, 54);
    log_.beginFrame(70.0);
    const std::vector<std::string> all = lines();
    ASSERT_GE(all.size(), 9u);
    EXPECT_EQ(all[3], "target 2 spawns once") << "a flood of one target holds back no other";
    EXPECT_EQ(all[4], "a rescan");
    // The minute of each is over: the held events, the spawns first.
    EXPECT_EQ(all[all.size() - 4].substr(0, 12), "event at 4.9");
    EXPECT_EQ(all[all.size() - 3], "TCASTraffic: 297 more spawns of target 1 in 70 s, the last one above");
    EXPECT_EQ(all[all.size() - 2].substr(0, 12), "event at 5.9");
    EXPECT_EQ(all[all.size() - 1], "TCASTraffic: 52 more CSL rescans in 65 s, the last one above");
}

// A paused simulator's clock stands still; its frames are still frames, and a flood in them
// is held back until the clock moves on a minute (or the engine stops).
TEST_F(RequestLogTest, APausedClockHoldsAFloodBack)
{
    for (int frame = 0; frame < 5000; ++frame) {
        log_.beginFrame(30.0);
        log_.info(Topic::Rescan, -1, "rescan {}", frame);
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"rescan 0", "rescan 1", "rescan 2"}));
    log_.beginFrame(90.0);
    EXPECT_EQ(lines().size(), 5u);
    EXPECT_EQ(lines()[3], "rescan 4999");
}

// A command run a thousand times within one frame is not one event of a thousand lines: past a
// few lines, the lines of a frame make events of their own.
TEST_F(RequestLogTest, ManyLinesOfOneFrameAreManyEvents)
{
    constexpr std::size_t kPerEvent = RequestLog::kMaxLinesPerEvent;
    log_.beginFrame(1.0);
    for (int i = 0; i < 1000; ++i) log_.info(Topic::FighterRepositionCommand, -1, "command {}", i);
    EXPECT_EQ(lines().size(), 3 * kPerEvent);
    log_.flush();
    ASSERT_EQ(lines().size(), 3 * kPerEvent + kPerEvent + 1);
    EXPECT_EQ(lines()[3 * kPerEvent + kPerEvent - 1], "command 999");
    EXPECT_EQ(lines().back(), "TCASTraffic: " + std::to_string(1000 / kPerEvent - 3) +
                                  " more fighter reposition commands in 0 s, the last one above");
}

// The engine in process: a neighbour that requests a reposition of every intruder and of the
// fighter, runs every command and asks for a rescan in every frame for three minutes.
class RequestFloodTest : public EngineTest {};

TEST_F(RequestFloodTest, ANeighbourRequestingEveryFrameLogsAFewKilobytesAMinute)
{
    InstallTestCsl(pluginFolder() / "CSL");
    startKit();
    const std::string from = xplaneLog();
    XPLMSetDatai(XPLMFindDataRef("quorl/config/num_targets"), 8);
    std::vector<float> speeds(8, 250.0f), bearings{0, 45, 90, 135, 180, 225, 270, 315};
    XPLMSetDatavf(XPLMFindDataRef("quorl/config/speed_kt"), speeds.data(), 0, 8);
    XPLMSetDatavf(XPLMFindDataRef("quorl/config/bearing_deg"), bearings.data(), 0, 8);
    std::vector<XPLMCommandRef> commands;
    for (int n = 1; n <= 8; ++n) {
        for (const char* verb : {"activate", "reposition"}) {
            commands.push_back(XPLMFindCommand(("quorl/intruder/" + std::to_string(n) + "/" + verb).c_str()));
        }
    }
    for (const char* name : {"quorl/fighter/activate", "quorl/fighter/reposition", "quorl/fighter/rock_wings",
                             "quorl/rescan_csl"}) {
        commands.push_back(XPLMFindCommand(name));
    }
    for (XPLMCommandRef command : commands) ASSERT_NE(command, nullptr);
    XPLMDataRef distance = XPLMFindDataRef("quorl/config/distance_nm");
    XPLMDataRef fighterDistance = XPLMFindDataRef("quorl/config/fighter/position_distance_ft");

    std::size_t atOneMinute = std::string::npos;
    for (int frame = 0; frame < 3 * 60 * 60; ++frame) {
        for (XPLMCommandRef command : commands) XPLMCommandOnce(command);
        // And a setting changed back and forth (a reposition wins where both are asked for).
        std::vector<float> distances(8, frame % 2 ? 12.0f : 12.5f);
        XPLMSetDatavf(distance, distances.data(), 0, 8);
        XPLMSetDataf(fighterDistance, frame % 2 ? 500.0f : 600.0f);
        runFrames(1);
        if (frame == 60 * 60) atOneMinute = xplaneLog().size();
    }
    const std::string log = xplaneLog().substr(from.size());
    ASSERT_GT(LinesContaining(log, "spawn (reposition requested)").size(), 8u) << log.substr(0, 6000);
    ASSERT_FALSE(LinesContaining(log, "more spawns of target 8 in ").empty());
    // Our lines in the last two minutes (the simulator's own are no concern here).
    std::size_t bytes = 0;
    for (const std::string& line : LinesContaining(xplaneLog().substr(atOneMinute), "] [Selvara] [")) {
        bytes += line.size() + 1;
    }
    const double kbPerMinute = double(bytes) / 1024.0 / 2.0;
    RecordProperty("log_kb_per_minute", std::to_string(kbPerMinute));
    std::printf("log growth under the flood: %.1f kB a minute\n", kbPerMinute);
    EXPECT_LT(kbPerMinute, 20.0) << log.substr(log.size() - 4000);
}

}  // namespace
