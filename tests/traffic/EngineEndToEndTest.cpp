// The built plug-in in xpsim: the published datarefs, the commands, the CSL folders and TCAS
// target control against the rival traffic plug-in, measured on the simulator's frame clock.
#include <gtest/gtest.h>

#include <fstream>

#include "DataRefTable.h"
#include "encounters/TracedRun.h"
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace {

namespace fs = std::filesystem;
using encounter_test::TracedFrame;
using selvara_test::LineOrder;
using selvara_test::LinesContaining;

// Must agree with the "--fps 60" that run() passes and with the times 60 that turns seconds into a
// frame index.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kOverride = "sim/operation/override/override_TCAS";
constexpr const char* kRivalHolding = "xpsim/rival/holding";
constexpr const char* kBlockedBy = "quorl/status/tcas_blocked_by";

struct XpsimRun : encounter_test::TracedRun {
    // The override alone does not tell who set it, so the rival's own dataref has to rule the
    // rival out. Both datarefs must be among the traced ones.
    bool weHold(std::size_t frame) const { return value(frame, kOverride) == 1.0 && value(frame, kRivalHolding) == 0.0; }
};

class EngineEndToEndTest : public testing::Test {
protected:
    // Each test gets its own simulator root with a freshly installed plug-in, so folders added by
    // one test do not reach another.
    void SetUp() override
    {
        selvara_test::PluginInstall install;
        install.resourceFolder = selvara_test::KitResourceFolder();
        install.cslFolder = selvara_test::KitTestCslFolder();
        pluginFolder_ = selvara_test::InstallPlugin(root_.path(), install);
    }

    // Runs the simulator to its end, then loads the trace and the log, so a test checks a finished
    // recording and never a live engine. Scenario lines start with their time in seconds.
    XpsimRun run(double seconds, std::vector<std::string> args, const std::vector<std::string>& traced = {},
            const std::string& scenario = "", bool withRival = false, int expectedExit = 0)
    {
        const fs::path trace = root_.path() / "trace.jsonl";
        args.insert(args.end(), {"--seconds", std::to_string(seconds), "--fps", "60", "--trace", trace.string(),
                                 "--plugin", (pluginFolder_ / "lin_x64" / "Selvara.xpl").string()});
        // The rival comes after our plug-in on the command line, and only in the tests about
        // sharing TCAS.
        if (withRival) args.insert(args.end(), {"--plugin", RIVAL_XPL});
        for (const std::string& name : traced) args.insert(args.end(), {"--trace-dataref", name});
        if (!scenario.empty()) {
            const std::vector<std::string> scenarioArgs = selvara_test::ScenarioArgs(root_.path(), scenario);
            args.insert(args.end(), scenarioArgs.begin(), scenarioArgs.end());
        }
        XpsimRun r;
        r.result = selvara_test::RunXpsim(root_.path(), args);
        r.load(trace, root_.logTxt());
        // An EXPECT, since googletest's ASSERT macros work only in functions that return void.
        // Simulator output is attached because the process is gone by now.
        EXPECT_EQ(r.result.exitCode, expectedExit) << r.result.out << r.result.err;
        return r;
    }

    std::string ownCsl() const { return (pluginFolder_ / "CSL").string(); }

    selvara_test::TempXPlaneRoot root_{"engine-e2e"};
    fs::path pluginFolder_;
};

TEST_F(EngineEndToEndTest, PublishesEveryDatarefWithItsInitialValue)
{
    std::vector<std::string> names;
    for (const PublishedRow& row : PublishedRows()) names.push_back(row.name);
    // 0.1 s is about six frames; only the first is read, before anything has had time to change.
    const XpsimRun r = run(0.1, {}, names);
    ASSERT_FALSE(r.frames.empty());
    for (const PublishedRow& row : PublishedRows()) {
        // Text is compared through text(), numbers through the traced doubles, so strings are
        // finished here and skip the visit below.
        if (const auto* text = std::get_if<std::string>(&row.initial)) {
            // The CSL folders found at start-up are the one exception to the empty default.
            const std::string expected = row.name == "quorl/status/csl_path" ? ownCsl() : *text;
            EXPECT_EQ(r.text(0, row.name), expected) << row.name;
            continue;
        }
        std::vector<double> expected;
        // The trace keeps each numeric dataref as a list of doubles, so a single number becomes a
        // list of one and an array is copied element by element. The visitor is compiled for
        // strings as well, which is why they are excluded although they never get here.
        std::visit(
            [&expected](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_arithmetic_v<T>) {
                    expected.push_back(v);
                } else if constexpr (!std::is_same_v<T, std::string>) {
                    expected.assign(v.begin(), v.end());
                }
            },
            row.initial);
        EXPECT_EQ(r.frames[0].datarefs.at(row.name), expected) << row.name;
    }
}

TEST_F(EngineEndToEndTest, AMissingSimulatorDatarefStopsTheStartAndLeavesNothingBehind)
{
    // xpsim ends with an error for a plug-in that did not start.
    const XpsimRun r = run(0.1, {"--without-dataref", "sim/flightmodel/position/y_agl"}, {}, "", false, 1);
    EXPECT_NE(r.result.err.find("failed to start (XPluginStart returned 0)"), std::string::npos) << r.result.err;
    // The log must name the dataref that was not found, and only once.
    EXPECT_EQ(r.count("[ERROR] Selvara: failed to initialize: Invalid DataRef: sim/flightmodel/position/y_agl"), 1u)
        << r.log;
    // A failed start has to undo its own registrations, because the simulator reports those that
    // are left.
    EXPECT_TRUE(LinesContaining(r.log, "left registered").empty()) << r.log;
}

TEST_F(EngineEndToEndTest, ActivateCommandRaisesTheCountAndRescanReportsNoNewModels)
{
    const XpsimRun r = run(2.0, {"--set", "quorl/config/num_targets=2", "--command", "quorl/intruder/5/activate@0.5",
                            "--command", "quorl/rescan_csl@1.0"},
                      {"quorl/config/num_targets", "quorl/config/enabled"});
    const double raisedAt = r.firstTime(0.0, [&](std::size_t i) { return r.value(i, "quorl/config/num_targets") == 5; });
    // A command takes effect on a frame, so up to one frame of delay is allowed; 1e-9 absorbs
    // rounding in the frame times.
    EXPECT_NEAR(raisedAt, 0.5, kFrame + 1e-9);
    // The count of 5 brings intruders 3 and 4 into use, but only the activated one is switched on.
    EXPECT_EQ(r.frames.back().datarefs.at("quorl/config/enabled"), (std::vector<double>{0, 0, 0, 0, 1, 0, 0, 0}));
    const std::vector<int> order =
        LineOrder(r.log, {"TCASTraffic: intruder 5 activated via command", "TCASTraffic: CSL rescan requested via command",
                          "TCASTraffic: CSL rescan complete -- 9 model(s) installed (0 new)"});
    EXPECT_GE(order.back(), 0) << r.log;
}

TEST_F(EngineEndToEndTest, SearchesTheFoldersInOrderWithTheAdditionalOneFirst)
{
    // Another traffic plug-in's shared folder, and an additional folder written with a parent step.
    const fs::path ivao = root_.pluginsFolder() / "IVAO_CSL";
    fs::copy(selvara_test::KitTestCslFolder().value(), ivao, fs::copy_options::recursive);
    const fs::path custom = root_.path() / "x" / "z";
    // The folder y stays empty but must exist, since the file system can resolve "x/y/.." only
    // through a real folder.
    fs::create_directories(root_.path() / "x" / "y");
    fs::copy(selvara_test::KitTestCslFolder().value(), custom, fs::copy_options::recursive);

    // No rescan command is given: setting the path is enough to bring the second scan. The inner
    // quotes mark the value as text.
    const XpsimRun r = run(0.5, {"--set", "quorl/config/csl_custom_path=\"" + (root_.path() / "x/y/../z").string() + "\""},
                      {"quorl/status/csl_path"});
    const std::string startup = ownCsl() + "\n" + ivao.string();
    // The custom folder is expected as x/z, with the parent step resolved, ahead of the two
    // folders found at start-up.
    const std::string rescanned = custom.string() + "\n" + startup;
    EXPECT_EQ(r.text(r.traceLines.size() - 1, "quorl/status/csl_path"), rescanned);
    // Two folders are listed twice because start-up scans them and the rescan visits them again
    // after the custom one. All three hold copies of one package, so the rescan adds nothing new.
    const std::vector<int> order = LineOrder(
        r.log, {"TCASTraffic: scanned CSL folder " + ownCsl(), "TCASTraffic: scanned CSL folder " + ivao.string(),
                "TCASTraffic: scanned CSL folder " + custom.string(), "TCASTraffic: scanned CSL folder " + ownCsl(),
                "TCASTraffic: scanned CSL folder " + ivao.string(), "(0 new)"});
    EXPECT_GE(order.back(), 0) << r.log;
}

// The first two are what weHold reads; the third names the plug-in we wait for.
const std::vector<std::string> kControlTrace = {kOverride, kRivalHolding, kBlockedBy};

TEST_F(EngineEndToEndTest, YieldsToTheRivalWaitsWithOneLineAndRetriesEverySecond)
{
    const XpsimRun r = run(9.0, {"--set", "quorl/config/enabled[0]=1"}, kControlTrace,
                      "2 rival grab\n3 rival ask\n6.5 rival release\n", true);
    // 1.9 * 60 is frame 114, just ahead of the rival's first move at 2 s. The cast truncates, so
    // rounding can pick only the frame before, which is just as good.
    EXPECT_TRUE(r.weHold(static_cast<std::size_t>(1.9 * 60)));
    const double yieldedAt = r.firstTime(3.0, [&](std::size_t i) { return r.value(i, kRivalHolding) == 1.0; });
    EXPECT_NEAR(yieldedAt, 3.0, 2 * kFrame);
    // Frame 300 lies well inside the rival's hold, which lasts from about 3 s to 6.5 s.
    const std::size_t waiting = static_cast<std::size_t>(5.0 * 60);
    EXPECT_EQ(r.text(waiting, kBlockedBy), "Rival Traffic");
    EXPECT_FALSE(r.weHold(waiting));

    // Looked up again every second: taken back at the first lookup after the release.
    const double retakenAt = r.firstTime(6.5, [&](std::size_t i) { return r.weHold(i); });
    ASSERT_GT(retakenAt, 0.0) << r.log;
    EXPECT_GT(retakenAt, 6.5);
    // With one lookup a second, the first after the release comes at 7.5 s at the latest, plus a
    // frame for the attempt.
    EXPECT_LE(retakenAt, 7.5 + kFrame);
    EXPECT_EQ(r.text(r.traceLines.size() - 1, kBlockedBy), "");

    EXPECT_EQ(r.count("[INFO] TCASTraffic: plugin Rival Traffic asked for the TCAS planes; yielding"), 1u) << r.log;
    // Several lookups fall into the wait, yet it is logged once.
    EXPECT_EQ(r.count("[INFO] TCASTraffic: waiting for plugin Rival Traffic to release TCAS"), 1u) << r.log;
    // Once at the start and once after the rival's release.
    EXPECT_EQ(r.count("[INFO] TCASTraffic: acquired TCAS target control via XPMP2"), 2u) << r.log;
}

TEST_F(EngineEndToEndTest, TheAvailabilityCallbackBringsTheRetryBeforeTheNextLookup)
{
    // The rival takes the aircraft at 1 s, while we want none, so our first attempt at 2 s meets a
    // holder already in place.
    const XpsimRun r = run(6.0, {}, kControlTrace,
                      "1 rival grab\n2 set quorl/config/enabled[0]=1\n4.5 rival release\n", true);
    // Refused at 2 s by the kit, which then calls us back when the aircraft are free.
    EXPECT_EQ(r.text(static_cast<std::size_t>(3.0 * 60), kBlockedBy), "Rival Traffic");
    const double takenAt = r.firstTime(2.0, [&](std::size_t i) { return r.weHold(i); });
    EXPECT_GE(takenAt, 4.5 - 1e-9);
    // The lookups fall at 3, 4 and 5 s; the callback brings the attempt to the next frame.
    EXPECT_LE(takenAt, 4.5 + 2 * kFrame) << r.log;
    const std::vector<int> order =
        LineOrder(r.log, {"TCASTraffic: waiting for plugin Rival Traffic to release TCAS",
                          "TCASTraffic: TCAS control reported available, retrying",
                          "TCASTraffic: acquired TCAS target control via XPMP2"});
    EXPECT_GE(order.back(), 0) << r.log;
}

TEST_F(EngineEndToEndTest, ControlIsReleasedOnceNoTrafficIsWanted)
{
    const XpsimRun r = run(5.0, {"--set", "quorl/config/enabled[0]=1"}, kControlTrace,
                           "3 set quorl/config/enabled[0]=0\n", true);
    EXPECT_TRUE(r.weHold(static_cast<std::size_t>(2.9 * 60)));
    // The rival is loaded but its scenario never makes it act, so an override of 0 means that we
    // let go.
    const double releasedAt = r.firstTime(3.0, [&](std::size_t i) { return r.value(i, kOverride) == 0.0; });
    ASSERT_GT(releasedAt, 0.0);
    // The first frame clears the switched-off intruder; the next wants nothing and lets go.
    EXPECT_LE(releasedAt, 3.0 + 2 * kFrame);
    EXPECT_EQ(r.count("[INFO] TCASTraffic: released TCAS target control"), 1u) << r.log;
    EXPECT_TRUE(r.frames.back().targets.empty());
}

// The first aircraft flies as 0xA00001. After the load at 2 s the slot's next one carries
// 0xA00002, so the two cannot be confused and a surviving old target would show.
TEST_F(EngineEndToEndTest, AnAirportLoadRemovesTheTrafficAndTheSlotSpawnsAnew)
{
    const XpsimRun r = run(3.0, {"--set", "quorl/config/enabled[0]=1"}, {}, "2 message airport_loaded\n");
    auto hasTarget = [&](double t, int modeS) {
        // at() throws if the run ended before the time asked for, instead of reading past the
        // frames.
        return r.frames.at(static_cast<std::size_t>(t * 60)).target(modeS) != nullptr;
    };
    EXPECT_TRUE(hasTarget(1.9, 0xA00001));
    EXPECT_FALSE(hasTarget(2.5, 0xA00001));
    EXPECT_TRUE(hasTarget(2.5, 0xA00002)) << r.log;
}

}  // namespace
