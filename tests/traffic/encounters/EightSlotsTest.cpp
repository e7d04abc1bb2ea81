// All eight intruder slots flown at once by the built plug-in in xpsim, each with settings of
// its own (sim/scenarios/eight-intruders.txt): every slot is checked against its own settings
// in the one trace, and every slot's live status datarefs against its TCAS target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <optional>
#include <string>

#include "EncounterRun.h"
#include "StatusCheck.h"
#include "support/TextFiles.h"

namespace {

using encounter_test::EncounterRun;
using encounter_test::kRangeToleranceFt;
using encounter_test::kTimingToleranceSec;
using encounter_test::kVerticalToleranceFt;
using encounter_test::Observe;
using encounter_test::Observed;

constexpr double kCollisionFt = 100.0 / 0.3048;

// What each slot's settings promise (the own aircraft at 8000 ft: TA 40 s and RA 25 s before
// the closest approach unless the interval is stretched).
struct SlotExpectation {
    int intruder;                           // 1-based
    std::optional<double> rangeFt;          // at the closest point; none where it leaves early
    std::optional<double> verticalFt;       // intruder above own, at the closest point
    bool ra;                                // the simulator raises an RA
    std::optional<double> taToRaSec;        // the stretched interval
    std::optional<double> movesAwayFpm;     // after its RA (RA reaction) or its TA (TA-only)
    bool collides;
};

const SlotExpectation kSlots[] = {
    {1, 1000, 0, true, 25, std::nullopt, false},
    {2, 1200, std::nullopt, false, std::nullopt, 3000, false},  // TA-only: flies away at twice the RA rate
    {3, 800, std::nullopt, true, std::nullopt, 1500, false},    // RA reaction at the RA rate
    {4, 1500, 300, true, std::nullopt, std::nullopt, false},
    {5, 0, 0, true, std::nullopt, std::nullopt, false},         // collision detection off: straight through
    {6, std::nullopt, std::nullopt, true, std::nullopt, std::nullopt, true},
    {7, 1300, -300, true, std::nullopt, std::nullopt, false},
    {8, 700, 0, true, 20, std::nullopt, false},
};

class EightSlots : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        encounter_test::EncounterSetup setup = encounter_test::ScenarioSetup("eight-intruders.txt", 180);
        setup.traceDatarefs = encounter_test::StatusTraceDatarefs(false);
        run_ = new EncounterRun(encounter_test::FlyEncounter(setup));
        // Mode-S ids are handed out in spawn order from A00001: the first spawn of each slot.
        for (std::size_t k = 0; k < run_->spawns.size(); ++k)
            modeS_.try_emplace(run_->spawns[k].intruder, 0xA00001 + static_cast<int>(k));
    }
    static void TearDownTestSuite()
    {
        delete run_;
        run_ = nullptr;
    }

    static int modeSOf(int intruder)
    {
        const auto it = modeS_.find(intruder);
        if (it == modeS_.end()) throw std::runtime_error("intruder " + std::to_string(intruder) + " never spawned");
        return it->second;
    }

    static EncounterRun* run_;
    static std::map<int, int> modeS_;  // intruder number -> the mode-S id of its first spawn
};

EncounterRun* EightSlots::run_ = nullptr;
std::map<int, int> EightSlots::modeS_;

double FastestVerticalFpm(const EncounterRun& run, int modeS, double from, double seconds)
{
    return encounter_test::FastestVerticalFpm(run.frames, modeS, from, seconds);
}

TEST_F(EightSlots, EachSlotFliesItsOwnSettings)
{
    ASSERT_EQ(run_->exitCode, 0) << run_->out;
    const std::vector<std::string> collisions = selvara_test::LinesContaining(run_->out, "COLLISION");
    EXPECT_EQ(collisions.size(), 1u) << "one slot is on a collision course with detection on";
    for (const SlotExpectation& slot : kSlots) {
        SCOPED_TRACE("intruder " + std::to_string(slot.intruder));
        const int modeS = modeSOf(slot.intruder);
        const Observed seen = Observe(run_->frames, modeS);
        const encounter_test::PlannedSpawn& plan = *std::find_if(
            run_->spawns.begin(), run_->spawns.end(), [&](const auto& s) { return s.intruder == slot.intruder; });

        if (slot.rangeFt) {
            EXPECT_NEAR(seen.cpaRangeFt, *slot.rangeFt, kRangeToleranceFt);
        }
        if (slot.verticalFt) {
            EXPECT_NEAR(seen.cpaVerticalFt, *slot.verticalFt, kVerticalToleranceFt);
        }
        EXPECT_NEAR(seen.cpaT, encounter_test::PlannedCpaTime(*run_, modeS, plan), kTimingToleranceSec);

        ASSERT_TRUE(seen.taStart);
        EXPECT_EQ(seen.raStart.has_value(), slot.ra);
        if (slot.ra && seen.raStart) {
            const double taToRa = *seen.raStart - *seen.taStart;
            EXPECT_NEAR(taToRa, slot.taToRaSec.value_or(15.0), kTimingToleranceSec);
            if (!slot.collides) {
                EXPECT_NEAR(seen.cpaT - *seen.raStart, 25.0, kTimingToleranceSec);
            }
        }
        if (slot.movesAwayFpm) {
            const double from = slot.ra ? *seen.raStart : *seen.taStart;
            const double fastest = FastestVerticalFpm(*run_, modeS, from, 10.0);
            EXPECT_NEAR(std::fabs(fastest), *slot.movesAwayFpm, 60.0);
            const double ownAbove = encounter_test::OwnAboveIntruderFt(run_->frames, modeS, from);
            if (std::fabs(ownAbove) > 50.0) {
                EXPECT_LT(fastest * ownAbove, 0.0) << "moves towards the own aircraft";
            }
        } else if (seen.raStart) {
            // Level at its offset by the RA, and stays there.
            EXPECT_LT(std::fabs(FastestVerticalFpm(*run_, modeS, *seen.raStart, 10.0)), 60.0) << "stays level";
        }

        if (slot.collides) {
            // Gone in the frame it came within 100 m of the own aircraft.
            EXPECT_LT(seen.cpaRangeFt, kCollisionFt + 50.0);
            EXPECT_LT(seen.lastT - seen.cpaT, 0.1);
        } else {
            EXPECT_GT(seen.lastT, seen.cpaT + 15.0) << "flies on past the closest approach";
        }
    }
}

TEST_F(EightSlots, StatusDataRefsFollowEachIntruderInFlight)
{
    ASSERT_EQ(run_->exitCode, 0) << run_->out;
    for (const SlotExpectation& slot : kSlots) {
        SCOPED_TRACE("intruder " + std::to_string(slot.intruder));
        int checked = 0;
        const std::vector<std::string> wrong = encounter_test::CheckStatus(
            run_->frames, modeSOf(slot.intruder), {false, slot.intruder - 1}, &checked);
        EXPECT_GT(checked, 30 * 60) << "frames compared";
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " disagreements, the first: " << wrong.front() << "\nthe last: " << wrong.back();
    }
}

}  // namespace
