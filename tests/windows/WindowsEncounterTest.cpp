// The demo encounter flown twice, by the Linux plug-in in xpsim and by the Windows plug-in in
// xpsim.exe under Wine: the same TA and RA times within one frame, the same intruder track
// within a metre, and nothing left registered after start, enable, disable and stop.
#include "EncounterRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace {

using encounter_test::EncounterRun;
using encounter_test::Observed;
using encounter_test::TracedFrame;
using selvara_test::Build;

// The two runs are static, so the whole suite shares one pair of flights and each test only reads
// them.
class WindowsEncounter : public testing::Test {
protected:
    static void SetUpTestSuite() {
        encounter_test::EncounterSetup setup = encounter_test::ScenarioSetup("demo.txt");
        // The same setup object serves both flights; only the name and the build change between
        // them, so a difference in the results comes from the build or its host.
        setup.name = "demo-linux";
        linux_ = new EncounterRun(encounter_test::FlyEncounter(setup));
        setup.name = "demo-windows";
        setup.build = Build::Windows;
        windows_ = new EncounterRun(encounter_test::FlyEncounter(setup));
    }
    static void TearDownTestSuite() {
        delete linux_;
        delete windows_;
        linux_ = windows_ = nullptr;
    }

    // The spacing of the first two Linux frames stands for the whole run. With fewer than two
    // frames, at() throws.
    static double frameStep() { return linux_->frames.at(1).t - linux_->frames.at(0).t; }

    static EncounterRun* linux_;
    static EncounterRun* windows_;
};

EncounterRun* WindowsEncounter::linux_ = nullptr;
EncounterRun* WindowsEncounter::windows_ = nullptr;

// Both runs raise the advisory, within one frame of each other, or neither does.
void ExpectSameTime(const std::optional<double>& linuxTime, const std::optional<double>& windowsTime, double frame,
                    const std::string& what) {
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next advisory
    // or intruder. After it, checking linuxTime alone is enough, since both are set or both are
    // empty.
    ASSERT_EQ(linuxTime.has_value(), windowsTime.has_value()) << what;
    if (!linuxTime) return;
    // The small slack keeps rounding from failing times exactly one frame apart. With a frame of
    // 0.05 s, 20.00 and 20.05 pass, while 20.00 and 20.10 fail.
    EXPECT_LE(std::abs(*linuxTime - *windowsTime), frame + 1e-9)
        << what << ": Linux " << *linuxTime << " s, Windows " << *windowsTime << " s";
}

TEST_F(WindowsEncounter, BothRunsEndCleanly) {
    EXPECT_EQ(linux_->exitCode, 0) << linux_->out;
    EXPECT_EQ(windows_->exitCode, 0) << windows_->out;
    EXPECT_NE(windows_->out.find("win_x64"), std::string::npos) << "the Windows plug-in was loaded";
}

TEST_F(WindowsEncounter, TaAndRaComeWithinOneFrameOfTheLinuxRun) {
    ASSERT_FALSE(linux_->intruderIds.empty());
    // The lists must match in order as well as content, which lets the Linux ids look up targets
    // in both runs below.
    ASSERT_EQ(windows_->intruderIds, linux_->intruderIds);
    const Observed first = encounter_test::Observe(linux_->frames, linux_->intruderIds.front());
    // Without this, two runs that raised no advisory at all would agree and the test would pass.
    ASSERT_TRUE(first.taStart && first.raStart) << "the demo's intruder raises a TA and an RA";
    for (const int id : linux_->intruderIds) {
        const Observed onLinux = encounter_test::Observe(linux_->frames, id);
        const Observed onWindows = encounter_test::Observe(windows_->frames, id);
        ExpectSameTime(onLinux.taStart, onWindows.taStart, frameStep(), "TA of " + std::to_string(id));
        ExpectSameTime(onLinux.raStart, onWindows.raStart, frameStep(), "RA of " + std::to_string(id));
    }
}

TEST_F(WindowsEncounter, IntruderTrackStaysWithinAMetreOfTheLinuxRun) {
    std::map<long, const TracedFrame*> windowsFrames;
    // Keyed by frame number, not by time, so tiny differences in t still match: with a step of
    // 0.05, both 1.0 and 1.0000001 round to 20.
    for (const TracedFrame& frame : windows_->frames) windowsFrames[std::lround(frame.t / frameStep())] = &frame;
    int compared = 0;
    double worst = 0.0;
    for (const TracedFrame& frame : linux_->frames) {
        const auto other = windowsFrames.find(std::lround(frame.t / frameStep()));
        ASSERT_NE(other, windowsFrames.end()) << "no Windows frame at t=" << frame.t;
        for (const int id : linux_->intruderIds) {
            const auto* here = frame.target(id);
            const auto* there = other->second->target(id);
            // An intruder must be present in both frames or absent from both; when absent from
            // both it is skipped, not counted as compared.
            ASSERT_EQ(here == nullptr, there == nullptr) << "intruder " << id << " at t=" << frame.t;
            if (here == nullptr) continue;
            // Straight-line distance over all three axes: offsets of 0.6, 0 and 0.8 make 1.0,
            // which is still within the limit.
            const double apart = std::sqrt((here->x - there->x) * (here->x - there->x) +
                                           (here->y - there->y) * (here->y - there->y) +
                                           (here->z - there->z) * (here->z - there->z));
            worst = std::max(worst, apart);
            ++compared;
        }
    }
    // worst starts at 0, so the limit below would hold even if no position had been compared.
    EXPECT_GT(compared, 0);
    EXPECT_LE(worst, 1.0) << "largest distance between the two tracks, m";
}

}  // namespace
