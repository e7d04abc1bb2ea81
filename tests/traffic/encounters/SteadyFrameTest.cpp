// A steady frame of the engine and its kit with eight intruders and the fighter flying: one
// conversion to local coordinates per aircraft, and no heap allocation.
#include <cstdint>

#include "EncounterEngineFixture.h"
#include "model/AllocCounter.h"

namespace {

// What the plug-in's flight loops do, counted between the simulator's calls into them.
class LoopCounter : public xpsim::FlightLoopObserver {
public:
    void beforeCallback(xpsim::PluginId) override
    {
        allocationsBefore_ = xpsim::ThreadAllocationCount();
        conversionsBefore_ = xpsim::Simulator::instance().worldToLocalCalls();
    }
    void afterCallback(xpsim::PluginId) override
    {
        allocations += xpsim::ThreadAllocationCount() - allocationsBefore_;
        conversions += xpsim::Simulator::instance().worldToLocalCalls() - conversionsBefore_;
    }

    std::uint64_t allocations = 0;
    std::uint64_t conversions = 0;

private:
    std::uint64_t allocationsBefore_ = 0;
    std::uint64_t conversionsBefore_ = 0;
};

class SteadyFrameTest : public EncounterEngineTest {
protected:
    void TearDown() override
    {
        sim().setFlightLoopObserver(nullptr);
        EncounterEngineTest::TearDown();
    }
};

TEST_F(SteadyFrameTest, EightIntrudersAndTheFighterConvertOncePerAircraftAndAllocateNothing)
{
    SetInt("quorl/config/num_targets", 8);
    for (int slot = 0; slot < 8; ++slot) {
        // Far enough out that every encounter outlasts the run.
        SetFloatAt("quorl/config/distance_nm", slot, 20.0f + 2.0f * static_cast<float>(slot));
        SetFloatAt("quorl/config/bearing_deg", slot, -90.0f + 25.0f * static_cast<float>(slot));
        SetFloatAt("quorl/config/speed_kt", slot, 300.0f);
        SetFloatAt("quorl/config/altitude_offset_ft", slot, 100.0f * static_cast<float>(slot));
        SetFloatAt("quorl/config/lateral_offset_ft", slot, 1000.0f);
        SetIntAt("quorl/config/enabled", slot, 1);
    }
    SetInt("quorl/config/fighter/enabled", 1);
    fly(5.0);
    ASSERT_EQ(ReportedIds().size(), 9u) << xplaneLog();

    LoopCounter counter;
    sim().setFlightLoopObserver(&counter);
    constexpr int kFrames = 120;
    fly(kFrames / sim().clock().frameRate());
    sim().setFlightLoopObserver(nullptr);
    EXPECT_EQ(ReportedIds().size(), 9u) << xplaneLog();
    EXPECT_EQ(counter.conversions, 9u * kFrames);
    EXPECT_EQ(counter.allocations, 0u);
}

}  // namespace
