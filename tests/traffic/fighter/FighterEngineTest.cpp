// The engine's fighter against the stand-in simulator and kit: when it spawns, departs and
// respawns, the requests it consumes, its safety floor, its TCAS target and its status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ClientDataRefs.h"
#include "EngineFixture.h"
#include "support/CaseName.h"
#include "support/TextFiles.h"

namespace {

constexpr double kMpsPerKnot = 0.5144444444444445;
constexpr double kMetresPerFoot = 0.3048;
// The first fighter of a test gets this id, and each respawn takes the next one, so the id tells
// which spawn is in the simulator's TCAS.
constexpr int kFirstModeS = 0xA00001;

// Written from both sides: the tests switch the fighter on and off, and the engine sets it back to
// 0 when the safety floor is broken.
const std::string kEnabled = "quorl/config/fighter/enabled";
// Reads 0 during the approach and 2 during the departure.
const std::string kPhase = "quorl/status/fighter/phase";
const std::string kActive = "quorl/status/fighter/active";

class FighterEngineTest : public EngineTest {
protected:
    // The order matters. The base fixture must exist before the simulator's data is set, and the
    // models must be in the plug-in's folder before the kit starts.
    void SetUp() override
    {
        EngineTest::SetUp();
        // The local origin has the own aircraft's latitude and longitude, so the local and
        // geographic positions agree. 3048 m is 10000 ft.
        sim().localFrame().setReference({47.0, 8.0, 0.0});
        xpsim::OwnAircraftValues& own = sim().simData().own;
        own.latitude = 47.0;
        own.longitude = 8.0;
        own.localY = 3048.0;
        own.elevation = 3048.0;
        own.truePsi = own.psi = own.hpath = 90.0f;
        setOwn(250.0, 3000.0);
        if (withModels) InstallTestCsl(pluginFolder() / "CSL");
        startKit();
        runFrames(2);
    }

    static void setOwn(double knots, double aglFt)
    {
        // Only speed and height above ground change; the elevation stays at 10000 ft. The engine
        // notices at the next frame, so a caller has to run one.
        sim().simData().own.groundspeed = static_cast<float>(knots * kMpsPerKnot);
        sim().simData().own.yAgl = static_cast<float>(aglFt * kMetresPerFoot);
    }

    static int count(const std::string& needle)
    {
        // Counts over the whole log of the test, not since the last call, so expected numbers add
        // up across a test's steps.
        return static_cast<int>(selvara_test::LinesContaining(xplaneLog(), needle).size());
    }

    // The SSR mode the simulator's TCAS has for a mode-S id, or -1 when it has no such target.
    static int tcasSsrMode(int modeS)
    {
        const xpsim::TcasTargetTable& targets = sim().simData().targets;
        // Only active slots are searched, so an id left in a slot no longer in use does not pass
        // for a living target.
        for (int slot : sim().simData().activeTargetSlots()) {
            if (targets.modeS[static_cast<std::size_t>(slot)] == modeS) return targets.ssrMode[static_cast<std::size_t>(slot)];
        }
        return -1;
    }

    // Read once in SetUp, so a derived fixture has to change it before calling this class's SetUp.
    bool withModels = true;
};

TEST_F(FighterEngineTest, SpawnsBehindWhenEnabledAndReportsItself)
{
    client::Write(kEnabled, 1);
    runFrames(1);
    EXPECT_EQ(client::ReadInt(kActive), 1);
    EXPECT_EQ(count("TCASTraffic: fighter spawn (activated) spawnDistNm=1.0 posDirDeg=315 posDistFt=500 altOffFt=50 "
                    "type='A320' airline=''"),
              1)
        << xplaneLog();
    // The spawning frame sets the active flag but publishes no flight values yet, so the status is
    // read after further frames.
    runFrames(2);
    EXPECT_EQ(client::ReadInt(kPhase), 0);
    EXPECT_NEAR(client::ReadFloat("quorl/status/fighter/range_nm"), 1.0, 0.05) << "straight behind, 1 nm out";
    // Covering 1 nm in 30 s would take an overtake of 120 kt, so this also bounds how fast the
    // fighter closes in.
    EXPECT_GT(client::ReadFloat("quorl/status/fighter/time_to_cpa_sec"), 30.0);
    EXPECT_NEAR(client::ReadFloat("quorl/status/fighter/heading_deg"), 90.0, 1.0);
    EXPECT_GT(client::ReadFloat("quorl/status/fighter/speed_kt"), 250.0);
    EXPECT_EQ(tcasSsrMode(kFirstModeS), 1) << "the fighter is a TCAS target in standby";
}

struct FloorCase {
    const char* name;
    double knots;
    double aglFt;
    int ignoreGate;
    // Holds the complete message with the measured values, which checks the conversion back to
    // knots and feet too.
    const char* refusal;  // the log line, or null when it may fly
};

void PrintTo(const FloorCase& c, std::ostream* os)
{
    *os << "own " << c.knots << " kt at " << c.aglFt << " ft above ground" << (c.ignoreGate ? ", gate ignored" : "")
        << (c.refusal ? ": refused" : ": may fly");
}

class FighterSafetyFloor : public FighterEngineTest, public testing::WithParamInterface<FloorCase> {};

TEST_P(FighterSafetyFloor, RefusesSlowOrLowOwnAircraft)
{
    const FloorCase& c = GetParam();
    setOwn(c.knots, c.aglFt);
    client::Write("quorl/debug/fighter_ignore_ground_gate", c.ignoreGate);
    client::Write(kEnabled, 1);
    // Three frames with exactly one log line show that the refusal switches the setting off
    // instead of repeating itself every frame.
    runFrames(3);
    if (c.refusal) {
        EXPECT_EQ(count(std::string("[INFO] ") + c.refusal), 1) << xplaneLog();
        EXPECT_EQ(client::ReadInt(kEnabled), 0);
        EXPECT_EQ(client::ReadInt(kActive), 0);
        EXPECT_EQ(count("fighter spawn"), 0);
    } else {
        EXPECT_EQ(count("fighter disabled"), 0) << xplaneLog();
        EXPECT_EQ(client::ReadInt(kEnabled), 1);
        EXPECT_EQ(client::ReadInt(kActive), 1);
    }
}

// The floor itself may be flown: 150 kt and 200 ft pass, while 149 kt or 199 ft is refused, each
// on its own. The own values go through float metres and metres per second, so the engine must
// still accept the floor after that rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, FighterSafetyFloor,
    testing::Values(
        FloorCase{"ExactlyAtTheFloor", 150.0, 200.0, 0, nullptr},
        FloorCase{"TooSlow", 149.0, 3000.0, 0,
                  "TCASTraffic: fighter disabled -- below 150kt/200ft AGL safety threshold (actual 149kt/3000ft)"},
        FloorCase{"TooLow", 250.0, 199.0, 0,
                  "TCASTraffic: fighter disabled -- below 150kt/200ft AGL safety threshold (actual 250kt/199ft)"},
        FloorCase{"OnTheGround", 0.0, 0.0, 0,
                  "TCASTraffic: fighter disabled -- below 150kt/200ft AGL safety threshold (actual 0kt/0ft)"},
        FloorCase{"GateIgnored", 0.0, 0.0, 1, nullptr}),
    CaseName());

TEST_F(FighterEngineTest, DepartsWhenTheOwnAircraftDropsBelowTheFloor)
{
    client::Write(kEnabled, 1);
    runFrames(5);
    ASSERT_EQ(client::ReadInt(kPhase), 0);
    // Breaking the floor in flight does not remove the fighter at once. The setting drops to 0 and
    // the phase to departure, but the fighter stays active while it flies away.
    setOwn(120.0, 3000.0);
    runFrames(1);
    EXPECT_EQ(count("actual 120kt/3000ft"), 1);
    EXPECT_EQ(count("TCASTraffic: fighter deactivate requested -- departing"), 1);
    EXPECT_EQ(client::ReadInt(kEnabled), 0);
    EXPECT_EQ(client::ReadInt(kPhase), 2);
    EXPECT_EQ(client::ReadInt(kActive), 1);
}

TEST_F(FighterEngineTest, RequestsAreConsumedAndRespawnWithANewId)
{
    client::Write(kEnabled, 1);
    runFrames(3);
    // Rocking the wings needs the hold: during the approach the request is only cleared.
    client::Write("quorl/config/fighter/rock_wings_requested", 1);
    runFrames(1);
    EXPECT_EQ(client::ReadInt("quorl/config/fighter/rock_wings_requested"), 0);
    EXPECT_EQ(count("wing-rock re-triggered"), 0);

    client::Write("quorl/config/fighter/reposition_requested", 1);
    // The request falls back to 0 once served; if it stayed set, every frame would spawn another
    // fighter.
    runFrames(2);
    EXPECT_EQ(client::ReadInt("quorl/config/fighter/reposition_requested"), 0);
    EXPECT_EQ(count("TCASTraffic: fighter spawn (reposition requested)"), 1);
    EXPECT_EQ(tcasSsrMode(kFirstModeS), -1) << "the old aircraft is gone";
    EXPECT_EQ(tcasSsrMode(kFirstModeS + 1), 1);

    // A changed airline is enough for a respawn without any request, and the id moves on to the
    // third, 0xA00003.
    client::Write("quorl/fighter/airline", std::string("USAF"));
    runFrames(2);
    EXPECT_EQ(count("TCASTraffic: fighter spawn (config changed)"), 1);
    EXPECT_EQ(tcasSsrMode(kFirstModeS + 2), 1);
}

TEST_F(FighterEngineTest, DepartureKeepsItsConfigurationAndReactivationRespawns)
{
    client::Write(kEnabled, 1);
    runFrames(3);
    // Taken before the switch-off, to prove that the departure continues from the present
    // position; the 0.01 nm allowed is about 18.5 m.
    const float rangeBefore = client::ReadFloat("quorl/status/fighter/range_nm");
    client::Write(kEnabled, 0);
    runFrames(1);
    EXPECT_EQ(client::ReadInt(kPhase), 2);
    EXPECT_NEAR(client::ReadFloat("quorl/status/fighter/range_nm"), rangeBefore, 0.01)
        << "the advance starts where the fighter was";
    // A change that would respawn an approaching fighter is left alone during the departure, and
    // takes effect with the next spawn, whose log line shows 45.
    client::Write("quorl/config/fighter/position_dir_deg", 45.0f);
    runFrames(3);
    EXPECT_EQ(count("config changed"), 0);
    EXPECT_EQ(client::ReadInt(kPhase), 2);

    client::Write(kEnabled, 1);
    runFrames(1);
    EXPECT_EQ(count("TCASTraffic: fighter spawn (re-activated during departure) spawnDistNm=1.0 posDirDeg=45"), 1);
    EXPECT_EQ(client::ReadInt(kPhase), 2) << "the spawning frame flies nothing and publishes nothing new";
    runFrames(1);
    EXPECT_EQ(client::ReadInt(kPhase), 0);
}

TEST_F(FighterEngineTest, ARepositionDuringDepartureApproachesAgainThenDepartsAgain)
{
    client::Write(kEnabled, 1);
    runFrames(3);
    client::Write(kEnabled, 0);
    runFrames(2);
    ASSERT_EQ(client::ReadInt(kPhase), 2);
    client::Write("quorl/config/fighter/reposition_requested", 1);
    // The setting is still 0, so the reposition is honoured for one frame and the next frame sends
    // the new fighter away again. That makes the second departure line in the log.
    runFrames(1);
    EXPECT_EQ(count("fighter spawn (reposition requested)"), 1);
    EXPECT_EQ(client::ReadInt(kActive), 1);
    runFrames(1);
    EXPECT_EQ(count("fighter deactivate requested -- departing"), 2);
    EXPECT_EQ(client::ReadInt(kPhase), 2);
}

TEST_F(FighterEngineTest, ANumberThatIsNoPositionCountsAsTheDefault)
{
    // NaN never compares equal to itself, so a plain comparison with the last configuration would
    // see a change in every frame. Thirty frames with a single spawn rule that out.
    client::Write("quorl/config/fighter/position_dir_deg", std::numeric_limits<float>::quiet_NaN());
    client::Write(kEnabled, 1);
    runFrames(30);
    EXPECT_EQ(count("fighter spawn"), 1) << "no respawn in every frame";
    EXPECT_EQ(count("posDirDeg=315"), 1);
    EXPECT_TRUE(std::isfinite(client::ReadFloat("quorl/status/fighter/latitude_deg")));
}

TEST_F(FighterEngineTest, AirportLoadRemovesItAndTheStatusGoesIdle)
{
    client::Write(kEnabled, 1);
    runFrames(3);
    ASSERT_EQ(client::ReadInt(kActive), 1);
    // The status must be idle as soon as this returns, with no frame run in between. Range and
    // time use -1 for "no value", while speed goes to 0.
    engine().removeAllTraffic();
    EXPECT_EQ(client::ReadInt(kActive), 0);
    EXPECT_EQ(client::ReadFloat("quorl/status/fighter/range_nm"), -1.0f);
    EXPECT_EQ(client::ReadFloat("quorl/status/fighter/time_to_cpa_sec"), -1.0f);
    EXPECT_EQ(client::ReadFloat("quorl/status/fighter/speed_kt"), 0.0f);
    runFrames(1);
    // The total of two includes the first activation; the setting was never cleared, so the next
    // frame activates the fighter again.
    EXPECT_EQ(count("fighter spawn (activated)"), 2) << "still enabled: a new approach";
}

class FighterWithoutModels : public FighterEngineTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the base SetUp decides there whether to install the models.
        withModels = false;
        FighterEngineTest::SetUp();
    }
};

TEST_F(FighterWithoutModels, NoModelNoFighter)
{
    client::Write(kEnabled, 1);
    runFrames(10);
    EXPECT_EQ(client::ReadInt(kActive), 0);
    EXPECT_EQ(count("fighter spawn"), 0);
    // Unlike a refusal at the safety floor, a missing model leaves the setting at 1.
    EXPECT_EQ(client::ReadInt(kEnabled), 1) << "the setting keeps its value";
}

}  // namespace
