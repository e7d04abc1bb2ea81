// The aircraft class made through the kit: what construction sets, the pose each frame, the
// propeller, and what the kit reports to the simulator's TCAS.
#include <cstring>
#include <cstdint>
#include <memory>

#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

#include "support/CaseName.h"
#include "EngineFixture.h"
#include "TCASIntruderAircraft.h"
#include "XPMPMultiplayer.h"
#include "support/TestNames.h"

namespace {

// Every test here needs the kit running before it builds an aircraft, so SetUp starts it after the
// base fixture is ready. No test starts out with TCAS control: those that read target slots call
// XPMPMultiplayerEnable themselves.
class IntruderAircraftTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        startBareKit();
    }

    // The simulator's TCAS target slot holding the mode-S id; -1 when none does.
    static int TargetSlotOf(unsigned modeS)
    {
        // The search starts at slot 1 because slot 0 of the TCAS target arrays is the user's own
        // aircraft. A result of -1 therefore fails the callers' check that the slot is greater
        // than 0.
        const auto& targets = sim().simData().targets;
        for (int slot = 1; slot < xpsim::TcasTargetTable::kSlots; ++slot) {
            if (targets.modeS[slot] == static_cast<int>(modeS)) return slot;
        }
        return -1;
    }
};

// One aircraft to construct and what must come of it. The infoType and infoAirline texts are kept
// apart from type and airline because the info fields can hold less than was passed in.
struct ConstructionCase {
    const char* name;
    const char* type;
    const char* airline;
    bool intruder;
    const char* infoType;
    const char* infoAirline;
    const char* label;
    XPMPTransponderMode mode;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ConstructionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConstructionCase& c, std::ostream* os)
{
    *os << (c.intruder ? "intruder " : "fighter ") << c.type << (*c.airline ? " of " : "") << c.airline;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ConstructionTest : public IntruderAircraftTest, public testing::WithParamInterface<ConstructionCase> {};

TEST_P(ConstructionTest, SetsLabelRadarModeRatiosAndInfoTexts)
{
    const ConstructionCase& c = GetParam();
    TCASIntruderAircraft aircraft(c.type, c.airline, "", 0xA00010, c.intruder);
    EXPECT_EQ(aircraft.GetModeS_ID(), 0xA00010u);
    // These texts are cut to four characters for the type and three for the airline: B738XY must
    // read B738, and RYRX must read RYR.
    EXPECT_STREQ(aircraft.acInfoTexts.icaoAcType, c.infoType);
    EXPECT_STREQ(aircraft.acInfoTexts.icaoAirline, c.infoAirline);
    EXPECT_EQ(aircraft.label, c.label);
    EXPECT_EQ(aircraft.acRadar.mode, c.mode);
    EXPECT_FLOAT_EQ(aircraft.colLabel[0], 0.9f);
    EXPECT_FLOAT_EQ(aircraft.colLabel[1], 0.3f);
    EXPECT_FLOAT_EQ(aircraft.colLabel[2], 0.3f);
    // The constructor sets only red, green and blue. The fourth component is compared with that of
    // a plain kit aircraft, so the test follows the kit's default instead of fixing a number.
    EXPECT_FLOAT_EQ(aircraft.colLabel[3], XPMP2::Aircraft("A320", "", "", 0xA00011).colLabel[3]);
    EXPECT_FALSE(aircraft.bDrawLabel);
    EXPECT_FLOAT_EQ(aircraft.vertOfsRatio, 0.0f);
    EXPECT_FLOAT_EQ(aircraft.gearDeflectRatio, 0.0f);
    EXPECT_FLOAT_EQ(aircraft.GetVertOfs(), 0.0f);
}

// The long case guards the shortening of both texts, and the last one covers an empty airline
// together with the fighter's own label and standby mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructionTest,
    testing::Values(
        ConstructionCase{"Intruder", "A320", "DLH", true, "A320", "DLH", "Selvara Intruder", xpmpTransponderMode_ModeS_TARA},
        ConstructionCase{"LongTypeAndAirline", "B738XY", "RYRX", true, "B738", "RYR", "Selvara Intruder",
                         xpmpTransponderMode_ModeS_TARA},
        ConstructionCase{"FighterWithoutAirline", "F16", "", false, "F16", "", "Selvara Fighter",
                         xpmpTransponderMode_Standby}),
    CaseName());

TEST_F(IntruderAircraftTest, FrameUpdateAppliesTheStoredPose)
{
    TCASIntruderAircraft aircraft("A320", "", "", 0xA00020, true);
    aircraft.setKinematics(47.5, 8.5, 8000.0, 91.0f, 2.0f, -10.0f, 1234.5, 100.0f);
    // The on-ground state is set first so that the later check proves FrameUpdate clears it,
    // rather than merely finding it false from the start.
    aircraft.SetOnGround(true, 12.0f);
    aircraft.FrameUpdate(0.0f, 7);

    double lat = 0, lon = 0, altFt = 0;
    aircraft.GetLocation(lat, lon, altFt);
    EXPECT_DOUBLE_EQ(lat, 47.5);
    EXPECT_DOUBLE_EQ(lon, 8.5);
    EXPECT_DOUBLE_EQ(altFt, 8000.0);
    EXPECT_FALSE(aircraft.IsOnGround());
    // The drawing height is our local y, not the one the kit derived from the altitude.
    EXPECT_FLOAT_EQ(aircraft.drawInfo.y, 1234.5f);
    EXPECT_FLOAT_EQ(aircraft.drawInfo.heading, 91.0f);
    EXPECT_FLOAT_EQ(aircraft.drawInfo.pitch, 2.0f);
    EXPECT_FLOAT_EQ(aircraft.drawInfo.roll, -10.0f);

    using namespace XPMP2;
    // FrameUpdate fills the values that drive the model's animation: gear up, half thrust and
    // navigation lights on, with the controls listed below at zero.
    EXPECT_FLOAT_EQ(aircraft.v[V_CONTROLS_GEAR_RATIO], 0.0f);
    EXPECT_FLOAT_EQ(aircraft.v[V_CONTROLS_THRUST_RATIO], 0.5f);
    EXPECT_FLOAT_EQ(aircraft.v[V_CONTROLS_NAV_LITES_ON], 1.0f);
    for (DR_VALS off : {V_CONTROLS_FLAP_RATIO, V_CONTROLS_SPOILER_RATIO, V_CONTROLS_SPEED_BRAKE_RATIO,
                        V_CONTROLS_SLAT_RATIO, V_CONTROLS_TAXI_LITES_ON, V_CONTROLS_LANDING_LITES_ON,
                        V_CONTROLS_BEACON_LITES_ON, V_CONTROLS_STROBE_LITES_ON}) {
        // DR_NAMES turns the index into the dataref's name, so a failure tells which control was
        // left on.
        EXPECT_FLOAT_EQ(aircraft.v[off], 0.0f) << DR_NAMES[off];
    }
}

// A speed and a time step with the angle they must give from zero. For example, 12 m/s is 2
// revolutions a second, which over 0.6 s makes 1.2 turns or 432 degrees, kept as 72.
struct PropellerCase {
    float speedMps;
    float elapsedSec;
    float expectedAngleDeg;
};

void PrintTo(const PropellerCase& c, std::ostream* os)
{
    using selvara_test::NumberText;
    *os << NumberText(c.speedMps) << " m/s for " << NumberText(c.elapsedSec) << " s turns to "
        << NumberText(c.expectedAngleDeg) << " degrees";
}

class PropellerTest : public IntruderAircraftTest, public testing::WithParamInterface<PropellerCase> {};

// One revolution per second for every 6 m/s, at most 2.5 per second, never backwards.
TEST_P(PropellerTest, TurnsWithSpeed)
{
    TCASIntruderAircraft aircraft("C172", "", "", 0xA00030, true);
    aircraft.setKinematics(0, 0, 1000, 0, 0, 0, 0, GetParam().speedMps);
    aircraft.FrameUpdate(GetParam().elapsedSec, 1);
    EXPECT_NEAR(aircraft.propellerAngleDeg(), GetParam().expectedAngleDeg, 1e-3);
    // The accessor and the value handed to the model must agree; an angle that was only
    // accumulated would leave the drawn propeller still.
    EXPECT_NEAR(aircraft.v[XPMP2::V_ENGINES_PROP_ROTATION_ANGLE_DEG], GetParam().expectedAngleDeg, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PropellerTest,
                         testing::Values(PropellerCase{15.0f, 0.1f, 90.0f},   // 2.5 rev/s
                                         PropellerCase{30.0f, 0.1f, 90.0f},   // capped at 2.5 rev/s
                                         PropellerCase{3.0f, 0.5f, 90.0f},    // 0.5 rev/s
                                         PropellerCase{6.0f, 0.75f, 270.0f},  // 1 rev/s
                                         PropellerCase{12.0f, 0.6f, 72.0f},   // 432 deg wraps to 72
                                         PropellerCase{-5.0f, 1.0f, 0.0f},
                                         PropellerCase{15.0f, -1.0f, 0.0f}),
                         [](const auto& param) {
                             using selvara_test::NumberName;
                             // Test names must be unique within a suite. 15 m/s occurs with two
                             // time steps, so the name needs both numbers.
                             return "At" + NumberName(param.param.speedMps) + "MetresPerSecondFor" +
                                    NumberName(param.param.elapsedSec) + "Seconds";
                         });

// At 15 m/s each 0.1 s update adds 90 degrees, so two make 180. applyNow may come on top of the
// kit's pass in the same frame, so it must not add any rotation of its own.
TEST_F(IntruderAircraftTest, PropellerAccumulatesButApplyNowNeverTurnsIt)
{
    TCASIntruderAircraft aircraft("C172", "", "", 0xA00031, true);
    aircraft.setKinematics(0, 0, 1000, 0, 0, 0, 0, 15.0f);
    aircraft.FrameUpdate(0.1f, 1);
    aircraft.FrameUpdate(0.1f, 2);
    EXPECT_NEAR(aircraft.propellerAngleDeg(), 180.0f, 1e-3);
    aircraft.applyNow();
    EXPECT_NEAR(aircraft.propellerAngleDeg(), 180.0f, 1e-3);
}

TEST_F(IntruderAircraftTest, TheKitReportsIntrudersForTcasAndTheFighterInStandby)
{
    // An empty string means success. The kit writes TCAS targets only while it holds the AI
    // aircraft, so without this call neither id would turn up in a slot.
    ASSERT_STREQ(XPMPMultiplayerEnable(nullptr, nullptr), "");
    TCASIntruderAircraft intruder("A320", "DLH", "", 0xA00040, true);
    TCASIntruderAircraft fighter("F16", "", "", 0xA00041, false);
    sim().runFrames(1);
    const int intruderSlot = TargetSlotOf(0xA00040);
    const int fighterSlot = TargetSlotOf(0xA00041);
    ASSERT_GT(intruderSlot, 0);
    ASSERT_GT(fighterSlot, 0);
    // The modes chosen at construction must reach the simulator: TA/RA arrives as 7 for the
    // intruder and standby as 1 for the fighter.
    EXPECT_EQ(sim().simData().targets.ssrMode[intruderSlot], 7);
    EXPECT_EQ(sim().simData().targets.ssrMode[fighterSlot], 1);
}

TEST_F(IntruderAircraftTest, ApplyNowReportsTheNewPoseWithoutWaitingForTheKitsLoop)
{
    ASSERT_STREQ(XPMPMultiplayerEnable(nullptr, nullptr), "");
    TCASIntruderAircraft intruder("A320", "", "", 0xA00050, true);
    // This frame lets the kit give the aircraft its slot. No frame runs after the new pose is set,
    // so the values checked below can only have come from applyNow.
    sim().runFrames(1);
    const int slot = TargetSlotOf(0xA00050);
    ASSERT_GT(slot, 0);

    intruder.setKinematics(0.0, 0.0, 5000.0, 123.0f, 0.0f, 0.0f, 1524.0, 100.0f);
    intruder.applyNow();
    const auto& position = sim().simData().targets.position;
    EXPECT_FLOAT_EQ(position[xpsim::TcasTargetTable::Y][slot], 1524.0f);
    EXPECT_FLOAT_EQ(position[xpsim::TcasTargetTable::Psi][slot], 123.0f);
}

// Counts the kit's updates of the aircraft.
class CountedAircraft : public TCASIntruderAircraft {
public:
    using TCASIntruderAircraft::TCASIntruderAircraft;
    // The kit and applyNow both reach the aircraft through this virtual method, so a single
    // counter sees the updates from either.
    void FrameUpdate(float elapsedSinceLastCall, int flCounter) override
    {
        ++updates;
        TCASIntruderAircraft::FrameUpdate(elapsedSinceLastCall, flCounter);
    }
    int updates = 0;
};

// Moves the aircraft east every frame, as the engine's flight loop does, and hands it over.
struct Mover {
    CountedAircraft* aircraft = nullptr;
    double longitudeDeg = 8.5;
    int frames = 0;

    // The SDK takes a plain function, so the Mover comes back through refcon. The pose and its
    // local position are both stored before applyNow, which works on what is stored.
    static float Loop(float, float, int, void* refcon)
    {
        Mover& self = *static_cast<Mover*>(refcon);
        self.longitudeDeg += 0.0001;
        double x = 0, y = 0, z = 0;
        // The altitude is in feet and the SDK expects metres: 8000 ft becomes 2438.4 m.
        XPLMWorldToLocal(47.5, self.longitudeDeg, 8000.0 * 0.3048, &x, &y, &z);
        self.aircraft->setKinematics(47.5, self.longitudeDeg, 8000.0, 90.0f, 0.0f, 0.0f, y, 150.0f);
        self.aircraft->setLocalPosition(x, y, z);
        self.aircraft->applyNow();
        ++self.frames;
        // A negative return value counts in frames, so -1 asks for a call in the next frame.
        return -1.0f;
    }
};

struct LoopOrderCase {
    const char* name;
    bool moverFirst;      // the mover's flight loop runs before the kit's
    int updatesPerFrame;  // FrameUpdate calls, the kit's and applyNow's
    int conversions;      // XPLMWorldToLocal calls a frame, the mover's included
};

void PrintTo(const LoopOrderCase& c, std::ostream* os) { *os << c.name; }

class LoopOrderTest : public IntruderAircraftTest, public testing::WithParamInterface<LoopOrderCase> {};

// Whichever flight loop runs first, each frame's pose is reported in that frame, and the
// propeller turns with the kit's pass. A pose handed over before the kit's pass is applied by
// that pass alone, with the engine's conversion: one update and one conversion a frame.
TEST_P(LoopOrderTest, EachFramesPoseIsReportedInThatFrameConvertedOnce)
{
    const LoopOrderCase& c = GetParam();
    Mover mover;
    XPLMCreateFlightLoop_t params{};
    params.structSize = sizeof(params);
    params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
    params.callbackFunc = &Mover::Loop;
    params.refcon = &mover;
    // Flight loops run in the order they were made; the kit makes its own when it takes control.
    XPLMFlightLoopID loop = c.moverFirst ? XPLMCreateFlightLoop(&params) : nullptr;
    ASSERT_STREQ(XPMPMultiplayerEnable(nullptr, nullptr), "");
    if (!c.moverFirst) loop = XPLMCreateFlightLoop(&params);
    const auto aircraft = std::make_unique<CountedAircraft>("A320", "", "", 0xA00060, true);
    mover.aircraft = aircraft.get();
    // The loop uses the aircraft pointer without testing it for null, so it is scheduled only
    // after the pointer is set. Creating the loop earlier fixes its place in the order without
    // running it.
    XPLMScheduleFlightLoop(loop, -1.0f, 1);
    sim().runFrames(3);  // both loops run from here on

    const int slot = TargetSlotOf(0xA00060);
    ASSERT_GT(slot, 0);
    const auto& position = sim().simData().targets.position;
    for (int frame = 0; frame < 5; ++frame) {
        const int updates = aircraft->updates;
        const auto conversions = sim().worldToLocalCalls();
        const float angle = aircraft->propellerAngleDeg();
        sim().runFrame();
        EXPECT_EQ(aircraft->updates - updates, c.updatesPerFrame);
        // The count is checked before the test makes its own conversion below, and the next pass
        // takes its starting value after it, so only calls made inside the frame are counted.
        EXPECT_EQ(sim().worldToLocalCalls() - conversions, static_cast<std::uint64_t>(c.conversions));
        // This comparison needs the angle not to wrap at 360. The speed is at the cap of 2.5
        // revolutions a second, which at 60 frames a second is 15 degrees a frame, or 120 over the
        // eight frames run here.
        EXPECT_GT(aircraft->propellerAngleDeg(), angle);
        double x = 0, z = 0;
        // The mover has already advanced its longitude in this frame, so this is the current
        // position. A report one frame late would be 0.0001 degrees behind, about 7.5 m at this
        // latitude, and would fail.
        XPLMWorldToLocal(47.5, mover.longitudeDeg, 8000.0 * 0.3048, &x, nullptr, &z);
        EXPECT_FLOAT_EQ(position[xpsim::TcasTargetTable::X][slot], static_cast<float>(x)) << "frame " << frame;
        EXPECT_FLOAT_EQ(position[xpsim::TcasTargetTable::Z][slot], static_cast<float>(z)) << "frame " << frame;
    }
    XPLMDestroyFlightLoop(loop);
}

// With the kit first, its pass makes one update and one conversion for the old pose; then the
// mover converts the new one and applyNow updates again, giving two of each. With the mover first,
// applyNow leaves the update to the kit's pass, which reuses the mover's conversion.
INSTANTIATE_TEST_SUITE_P(Orders, LoopOrderTest,
                         // The kit first re-applies the frame before's pose, at this frame's origin.
                         testing::Values(LoopOrderCase{"EngineBeforeKit", true, 1, 1},
                                         LoopOrderCase{"KitBeforeEngine", false, 2, 2}),
                         CaseName());

}  // namespace
