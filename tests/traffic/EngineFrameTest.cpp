// The engine's frame: what it reads from the simulator, when it wants traffic, serving a rescan
// request, and the own track.
#include "support/CaseName.h"
#include "EngineFixture.h"
#include "support/TestNames.h"
#include "support/TextFiles.h"

namespace {

using selvara_test::LinesContaining;

class EngineFrameTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The package is put in place before the kit starts, so that it is there when the kit
        // comes up.
        InstallTestCsl(pluginFolder() / "CSL");
        startKit();
    }
    static void SetInt(const char* name, int value) { XPLMSetDatai(XPLMFindDataRef(name), value); }
    static int Int(const char* name) { return XPLMGetDatai(XPLMFindDataRef(name)); }
    // By value because XPLMSetDatavi takes a pointer to non-const ints.
    static void SetEnabled(std::vector<int> values)
    {
        XPLMSetDatavi(XPLMFindDataRef("quorl/config/enabled"), values.data(), 0, static_cast<int>(values.size()));
    }
};

// Settings, and whether the engine should want traffic with them.
struct WantedCase {
    const char* name;
    int numTargets;
    std::vector<int> enabled;
    int fighterEnabled;
    bool wanted;
};

void PrintTo(const WantedCase& c, std::ostream* os)
{
    *os << "num_targets " << c.numTargets << ", enabled";
    for (int flag : c.enabled) *os << ' ' << flag;
    *os << ", fighter " << c.fighterEnabled << (c.wanted ? ": wants traffic" : ": wants none");
}

class TrafficWantedTest : public EngineFrameTest, public testing::WithParamInterface<WantedCase> {};

TEST_P(TrafficWantedTest, TcasControlFollowsTheSettings)
{
    const WantedCase& c = GetParam();
    SetInt("quorl/config/num_targets", c.numTargets);
    SetEnabled(c.enabled);
    SetInt("quorl/config/fighter/enabled", c.fighterEnabled);
    runFrames(2);
    // Checked from both sides: what the engine believes, and which plug-in the simulator has as
    // holder of the planes.
    EXPECT_EQ(engine().holdsTcasControl(), c.wanted);
    EXPECT_EQ(sim().planes().holder() == plugin_, c.wanted);
}

const std::vector<int> kNone(8, 0);

// A slot counts if its index is below the count, held to 0 to 8, and its flag is not 0. A count of
// 12 becomes 8 and takes in index 7; a count of 2 leaves out index 2. The fighter is enough by
// itself, even with a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrafficWantedTest,
    testing::Values(WantedCase{"NothingEnabled", 1, kNone, 0, false},
                    WantedCase{"FirstSlotEnabled", 1, {1, 0, 0, 0, 0, 0, 0, 0}, 0, true},
                    // Any value but 0 wants traffic, though only exactly 1 flies.
                    WantedCase{"EnabledHoldingTwo", 1, {2, 0, 0, 0, 0, 0, 0, 0}, 0, true},
                    WantedCase{"EnabledAboveTheCount", 2, {0, 0, 1, 0, 0, 0, 0, 0}, 0, false},
                    WantedCase{"CountClampedToEight", 12, {0, 0, 0, 0, 0, 0, 0, 1}, 0, true},
                    WantedCase{"NegativeCountIsZero", -3, {1, 1, 1, 1, 1, 1, 1, 1}, 0, false},
                    WantedCase{"FighterEnabled", 0, kNone, 1, true}),
    CaseName());

// Goes from 0 to 1 and back, so a status that only ever rose would fail. Each change has to arrive
// within one frame.
TEST_F(EngineFrameTest, CopiesTheSimulatorsTcasAlertEveryFrame)
{
    runFrames(1);
    EXPECT_EQ(Int("quorl/status/xp_tcas_alert"), 0);
    sim().simData().tcasAlert = 1;
    runFrames(1);
    EXPECT_EQ(Int("quorl/status/xp_tcas_alert"), 1);
    sim().simData().tcasAlert = 0;
    runFrames(1);
    EXPECT_EQ(Int("quorl/status/xp_tcas_alert"), 0);
}

TEST_F(EngineFrameTest, ARescanRequestIsServedOnceAndClearedInTheSameFrame)
{
    runFrames(1);
    // The value 5 shows that the request need not be exactly 1.
    SetInt("quorl/config/csl_rescan_requested", 5);
    runFrames(1);
    EXPECT_EQ(Int("quorl/config/csl_rescan_requested"), 0);
    // Further frames give a request that was not really cleared the chance to be served again,
    // which would log a second line.
    runFrames(3);
    EXPECT_EQ(LinesContaining(xplaneLog(), "TCASTraffic: CSL rescan complete").size(), 1u);
}

struct TrackCase {
    float groundSpeedMps;
    double expectedTrackDeg;
};

void PrintTo(const TrackCase& c, std::ostream* os)
{
    *os << selvara_test::NumberText(c.groundSpeedMps) << " m/s flies track " << c.expectedTrackDeg;
}

class OwnTrackTest : public EngineFrameTest, public testing::WithParamInterface<TrackCase> {};

// The ground track only above 5 m/s; slower, the nose direction.
TEST_P(OwnTrackTest, GroundTrackAboveFiveMetresPerSecond)
{
    // Nose and path differ, so the result tells which of them was used. Both are exact as floats
    // and survive the conversion to double unchanged.
    sim().simData().own.truePsi = 30.0f;
    sim().simData().own.hpath = 45.0f;
    sim().simData().own.groundspeed = GetParam().groundSpeedMps;
    runFrames(1);
    EXPECT_DOUBLE_EQ(engine().ownTrackDeg(), GetParam().expectedTrackDeg);
}

// The limit itself belongs to the slow side: 5.0 m/s still gives the nose direction of 30, and
// 5.01 m/s gives the path of 45.
INSTANTIATE_TEST_SUITE_P(Cases, OwnTrackTest,
                         testing::Values(TrackCase{0.0f, 30.0}, TrackCase{5.0f, 30.0}, TrackCase{5.01f, 45.0},
                                         TrackCase{120.0f, 45.0}),
                         [](const auto& param) {
                             return "At" + selvara_test::NumberName(param.param.groundSpeedMps) + "MetresPerSecond";
                         });

// Needs no fixture: the engine is constructed but never initialised, and an update in that state
// must neither take TCAS control nor report models.
TEST(EngineWithoutInit, UpdateDoesNothing)
{
    TCASTraffic engine;
    engine.update();
    EXPECT_FALSE(engine.holdsTcasControl());
    EXPECT_FALSE(engine.hasModelsInstalled());
}

}  // namespace
