// The built plug-in in xpsim, flying the fighter scenarios: phases, arrival window, formation,
// wing rock, break-away and the safety floor, measured from the trace and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "FighterTrace.h"
#include "encounters/StatusCheck.h"
#include "support/CaseName.h"
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameSec = 1.0 / 60.0;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMpsPerKnot = 0.5144444444444445;
// Relative to the own track. On an eastbound track, 315 + 90 = 405, which is bearing 45: ahead and
// to the left, about 108 m along each axis for 500 ft.
constexpr double kHoldDirectionDeg = 315.0;
constexpr double kHoldDistanceFt = 500.0;
constexpr double kHoldAboveM = 50.0 * kMetresPerFoot;

// Stops just before the measured values, so the same text finds a refusal whatever the speed and
// height; the floor cases append the values they expect.
const std::string kRefusal = "TCASTraffic: fighter disabled -- below 150kt/200ft AGL safety threshold (actual ";

// Runs the simulator once per test through fly(), which fills the frames, the trace and the log.
// The tests then search these with first() and count().
class FighterRun : public testing::Test {
protected:
    // A failed ASSERT in here returns from this function but not from the test. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on to index frames that were not
    // loaded.
    void fly(const std::string& scenario, int seconds, const std::vector<std::string>& extra = {})
    {
        selvara_test::PluginInstall install;
        install.resourceFolder = selvara_test::KitResourceFolder();
        install.cslFolder = selvara_test::KitTestCslFolder();
        selvara_test::InstallPlugin(root.path(), install);
        const fs::path trace = root.path() / "trace.jsonl";
        std::vector<std::string> args = {"--scenario", std::string(SELVARA_SCENARIO_DIR) + "/" + scenario,
                                         "--seconds", std::to_string(seconds), "--trace", trace.string()};
        std::vector<std::string> traced = FighterTraceDatarefs();
        // The two lists may share names; a name already present is skipped so that each is
        // requested once.
        for (const std::string& name : encounter_test::StatusTraceDatarefs(true))
            if (std::find(traced.begin(), traced.end(), name) == traced.end()) traced.push_back(name);
        for (const std::string& name : traced) {
            args.push_back("--trace-dataref");
            args.push_back(name);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        const selvara_test::RunResult run = selvara_test::RunXpsim(root.path(), args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        frames = ReadFighterTrace(trace);
        // The same file is read a second time in the form CheckStatus() needs; frames holds just
        // the values for the fighter tests.
        trace_ = encounter_test::ReadTrace(trace);
        log = selvara_test::ReadFile(root.logTxt());
        // The simulator must have written 60 frames for each second, 8100 for a 135 s run. Checks
        // that use a frame count as a time, such as 120 frames for 2 s, rely on this.
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(seconds * 60));
    }

    // The first frame at or after `from` for which the test holds.
    template <typename Test>
    std::optional<std::size_t> first(Test test, std::size_t from = 0) const
    {
        // The search includes `from` itself and returns an index, so callers can look at the
        // frames next to the match. A start past the end finds nothing.
        for (std::size_t i = from; i < frames.size(); ++i) {
            if (test(frames[i])) return i;
        }
        return std::nullopt;
    }

    int count(const std::string& needle) const
    {
        return static_cast<int>(selvara_test::LinesContaining(log, needle).size());
    }

    selvara_test::TempXPlaneRoot root{"fighter-run"};
    std::vector<FighterFrame> frames;
    std::vector<encounter_test::TracedFrame> trace_;
    std::string log;
};

TEST_F(FighterRun, InterceptFromApproachToBreakAway)
{
    // The run covers the whole timeline: activation at 1 s, a rock request at 85 s, switch-off at
    // 100 s, break-away at about 106 s and the end at about 126 s. The remaining 9 s show that
    // nothing is left behind.
    ASSERT_NO_FATAL_FAILURE(fly("fighter-intercept.txt", 135));

    // Approach: spawned 1 nm straight behind when the command came, and a TCAS target in standby.
    const auto spawn = first([](const FighterFrame& f) { return f.active == 1; });
    ASSERT_TRUE(spawn);
    EXPECT_NEAR(frames[*spawn].t, 1.0, 2 * kFrameSec);
    // The frame after activation is the reference for the approach: its position, estimate and
    // Mode S number are compared with later frames.
    const FighterFrame& start = frames[*spawn + 1];
    ASSERT_TRUE(start.targetSeen);
    const Offset startOffset = FighterOffset(start);
    EXPECT_NEAR(startOffset.east, -1852.0, 30.0) << "behind an aircraft heading east";
    EXPECT_NEAR(startOffset.south, 0.0, 5.0);
    const double estimate = start.timeToCpaSec;
    // The fighter starts at the 1 nm minimum, which is farther out than the 30 s point, so the
    // estimate must exceed 30 s.
    EXPECT_GT(estimate, 30.0);

    // Arrival: inside the window, about when the estimate said.
    const auto arrival = first([](const FighterFrame& f) { return f.phase == 1; });
    ASSERT_TRUE(arrival);
    const double arrivedAt = frames[*arrival].t;
    EXPECT_NEAR(arrivedAt - start.t, estimate, 0.15 * estimate);
    const FighterFrame& at = frames[*arrival];
    const Offset hold = HoldOffset(at, kHoldDirectionDeg, kHoldDistanceFt);
    // 15 m plus two frames of own travel, since positions in a trace frame can be a little apart
    // in time. At 250 kt that adds 4.3 m, giving about 19.3 m.
    EXPECT_LE(Distance(FighterOffset(at), hold), 15.0 + at.ownGsMps * 2 * kFrameSec);
    EXPECT_LE(std::fabs(at.eleM - at.ownElevM - kHoldAboveM), 20.0 * kMetresPerFoot);
    for (std::size_t i = *spawn + 1; i < *arrival; ++i) {
        ASSERT_EQ(frames[i].phase, 0) << "t=" << frames[i].t;
        // A changed number would mean that the target was replaced on the way, not the same
        // fighter flying on.
        ASSERT_EQ(frames[i].targetModeS, start.targetModeS);
    }

    // Hold: in formation at the set position until switched off at 100 s.
    const auto departure = first([](const FighterFrame& f) { return f.phase == 2; });
    ASSERT_TRUE(departure);
    EXPECT_NEAR(frames[*departure].t, 100.0, 2 * kFrameSec);
    double worstHoldErrorM = 0.0;
    // Skips 120 frames, 2 s, after arrival, so the fighter can settle on the hold point before the
    // tighter limits apply.
    for (std::size_t i = *arrival + 120; i < *departure; ++i) {
        const FighterFrame& f = frames[i];
        ASSERT_EQ(f.phase, 1) << "t=" << f.t;
        worstHoldErrorM = std::max(worstHoldErrorM, Distance(FighterOffset(f), HoldOffset(f, kHoldDirectionDeg, kHoldDistanceFt)));
        EXPECT_NEAR(f.eleM - f.ownElevM, kHoldAboveM, 0.5) << "t=" << f.t;
        EXPECT_NEAR(f.headingDeg, f.ownTrackDeg, 0.1) << "t=" << f.t;
    }
    EXPECT_LT(worstHoldErrorM, 3.0);

    // Wing rock: two rocks of 20 degrees 5 s after arrival, and again when requested at 85 s.
    struct Window {
        // Simulation times in seconds; peak collects the largest roll seen inside the window.
        double from, to;
        double peak = 0.0;
    };
    // The first window moves with the measured arrival, the second is fixed by the request in the
    // scenario. The two must not overlap, as a frame is credited to the first window that fits.
    std::vector<Window> rocks = {{arrivedAt + 5.0, arrivedAt + 9.0}, {85.0, 89.0}};
    for (const FighterFrame& f : frames) {
        if (std::fabs(f.rollDeg) < 1e-6) continue;
        const auto window = std::find_if(rocks.begin(), rocks.end(), [&](const Window& w) {
            // Half a frame of slack at both ends absorbs rounding of frame times: the second
            // window accepts about 84.992 to 89.008 s.
            return f.t > w.from - kFrameSec / 2 && f.t < w.to + kFrameSec / 2;
        });
        // Each frame with roll must fall in one of the windows, so a rock at any other time fails.
        // The assert also protects the use of window below.
        ASSERT_NE(window, rocks.end()) << "roll " << f.rollDeg << " at t=" << f.t;
        EXPECT_EQ(f.phase, 1);
        window->peak = std::max(window->peak, std::fabs(f.rollDeg));
    }
    for (const Window& w : rocks) {
        EXPECT_GT(w.peak, 18.0) << "rock from " << w.from;
        EXPECT_LE(w.peak, 20.0) << "rock from " << w.from;
    }

    // Advance: it pulls ahead of its hold position for 6 s, then breaks away.
    const auto breakAway = first([](const FighterFrame& f) { return f.phase == 3; });
    ASSERT_TRUE(breakAway);
    EXPECT_NEAR(frames[*breakAway].t - frames[*departure].t, 6.0, 2 * kFrameSec);
    const FighterFrame& advanceEnd = frames[*breakAway - 1];
    const Offset aheadBy = FighterOffset(advanceEnd);
    const Offset holdAtEnd = HoldOffset(advanceEnd, kHoldDirectionDeg, kHoldDistanceFt);
    // The track runs east, so the east difference alone is the distance gained along it.
    EXPECT_GT(aheadBy.east - holdAtEnd.east, 100.0) << "ahead of the hold position along an eastbound track";

    // Break-away: 90 degrees to the left (the side of the hold position), steep climb, gone 20 s later.
    const double breakHeading = frames[*breakAway].headingDeg;
    EXPECT_NEAR(breakHeading, 90.0, 1.0);
    const auto turned = first([&](const FighterFrame& f) { return f.t >= frames[*breakAway].t + 4.0; }, *breakAway);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(frames[*turned].headingDeg, breakHeading - 90.0, 0.5);
    // The search has to start at the break-away: active is also 0 before the spawn, and a search
    // from frame 0 would stop there.
    const auto gone = first([](const FighterFrame& f) { return f.active == 0; }, *breakAway);
    ASSERT_TRUE(gone);
    EXPECT_NEAR(frames[*gone].t - frames[*breakAway].t, 20.0, 2 * kFrameSec);
    const FighterFrame& last = frames[*gone - 1];
    EXPECT_NEAR(last.verticalSpeedFpm, 8000.0, 1.0);
    EXPECT_GT(last.altitudeFt - frames[*breakAway].altitudeFt, 2000.0);
    for (std::size_t i = *gone; i < frames.size(); ++i) {
        ASSERT_FALSE(frames[i].targetSeen) << "t=" << frames[i].t;
        // With no fighter flying, range and time to CPA read -1, which cannot be mistaken for a
        // real value as 0 could.
        ASSERT_EQ(frames[i].rangeNm, -1.0);
        ASSERT_EQ(frames[i].timeToCpaSec, -1.0);
    }

    const std::vector<int> order = selvara_test::LineOrder(
        log, {"fighter activated via command", "fighter spawn (activated)", "fighter arrived at hold position",
              "fighter wing-rock requested via command", "fighter wing-rock re-triggered",
              "fighter deactivated via command", "fighter deactivate requested -- departing",
              "fighter breaking away"});
    // LineOrder() gives -1 for a line it did not find in its place, so a count of 0 means that the
    // messages appeared in the listed order.
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << log;
    EXPECT_EQ(count("fighter spawn"), 1);

    // Its live status datarefs follow its TCAS target through every phase.
    int checked = 0;
    const std::vector<std::string> wrong = encounter_test::CheckStatus(trace_, start.targetModeS, {true, 0}, &checked);
    // Guards against an empty comparison passing. The fighter flies for about 125 s, some 7500
    // frames, so more than 6000 must have been compared.
    EXPECT_GT(checked, 100 * 60) << "frames compared";
    // The message after the check is evaluated just on failure, so front() and back() are not
    // called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " disagreements, the first: " << wrong.front() << "\nthe last: "
                               << wrong.back();
}

// Below the floor the fighter is switched off: a flying one departs at once, a new one is refused.
struct FloorRun {
    const char* name;
    const char* scenario;
    // Extra simulator arguments for this case, passed to fly() and placed after the standard ones.
    std::vector<std::string> own;
    // Whether a frame's own aircraft is below the floor.
    bool (*below)(const FighterFrame&);
    const char* refusedAgain;  // the log line of the refusal at 40 s
};

void PrintTo(const FloorRun& run, std::ostream* os)
{
    *os << run.name;
}

// FighterRun is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class FighterFloorRun : public FighterRun, public testing::WithParamInterface<FloorRun> {};

TEST_P(FighterFloorRun, SwitchesOffBelowTheFloor)
{
    ASSERT_NO_FATAL_FAILURE(fly(GetParam().scenario, 50, GetParam().own));
    const auto flying = first([](const FighterFrame& f) { return f.active == 1 && f.phase == 0; });
    ASSERT_TRUE(flying);
    const auto departs = first([](const FighterFrame& f) { return f.phase == 2; }, *flying);
    ASSERT_TRUE(departs);
    EXPECT_TRUE(GetParam().below(frames[*departs])) << "t=" << frames[*departs].t;
    // The frame before exists because the search began at a frame in phase 0, so departs is at
    // least 1. Together the two checks pin the switch-off to the very frame that crosses the
    // floor.
    EXPECT_FALSE(GetParam().below(frames[*departs - 1])) << "departs in the first frame below the floor";
    // One refusal when the flying fighter is switched off and one for the activation at 40 s. The
    // next check looks for the second by its exact speed and height.
    EXPECT_EQ(count(kRefusal), 2) << log;
    EXPECT_EQ(count(std::string("[INFO] ") + kRefusal + GetParam().refusedAgain), 1) << log;
    EXPECT_EQ(count("fighter spawn"), 1) << "the activation at 40 s is refused";
    EXPECT_EQ(count("re-activated during departure"), 0);
    // The refusal is listed twice because it must appear both before the departure and again after
    // the second activation.
    const std::vector<int> order = selvara_test::LineOrder(
        log, {"fighter spawn (activated)", kRefusal, "fighter deactivate requested -- departing",
              "fighter activated via command", kRefusal});
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Floors, FighterFloorRun,
    testing::Values(FloorRun{"Slow", "fighter-slow.txt", {},
                             [](const FighterFrame& f) {
                                 // The speed is rounded to float before it is compared with 150. A
                                 // value a hair under 150 kt may round to exactly 150 and then
                                 // does not count as below, which matters for finding the exact
                                 // frame.
                                 return static_cast<float>(static_cast<float>(f.ownGsMps) / kMpsPerKnot) < 150.0f;
                             },
                             "140kt/8000ft)"},
                    FloorRun{"Low", "fighter-low.txt", {"--own", "alt_ft=1000"},
                             [](const FighterFrame& f) {
                                 // 200 ft is 60.96 m above ground. This case keeps 250 kt, well
                                 // over the speed limit, so height alone triggers it; the slow
                                 // case at 8000 ft does the reverse.
                                 return static_cast<float>(static_cast<float>(f.ownAglM) / kMetresPerFoot) < 200.0f;
                             },
                             "250kt/150ft)"}),
    CaseName());

}  // namespace
