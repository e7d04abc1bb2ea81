// The kit as a plug-in uses it, inside the stand-in simulator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "CslFixture.h"
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMPlanes.h"
#include "XPMPAircraft.h"
#include "XPMPMultiplayer.h"
#include "xplm/Simulator.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;
using xpsim::Simulator;

// Drives the kit through its public XPMP calls and the XPLM functions, then checks what reached
// the simulator's target table, log, plane ownership and drawn instances. The fixture resets one
// shared simulator, runs each test as a test plug-in, and cleans the kit up afterwards. Most tests
// start the kit, create aircraft, enable control and run frames; a frame moves the aircraft
// through FrameUpdate and lets the kit write its targets. Slots in the target table are checked
// from 1 upwards, filled in the order the aircraft were created. The kit's state is process-wide,
// so init, enable and clean-up must come in that order within a test.
constexpr double kMetresPerFoot = 0.3048;

// Flies east at a fixed longitude rate; reports a drawing height of its own when given one.
class TestPlane : public XPMP2::Aircraft {
public:
    using Aircraft::Aircraft;
    // Advances the longitude before placing, so after a frame lon is the position just drawn and
    // lon - lonPerFrame is that of the frame before. Velocity checks rely on this.
    void FrameUpdate(float, int) override
    {
        ++updates;
        lon += lonPerFrame;
        place();
    }
    void place()
    {
        SetLocation(lat, lon, altFt);
        // Has to follow SetLocation, which fills drawInfo from the converted position and would
        // overwrite a height set earlier.
        if (drawHeight)
            drawInfo.y = *drawHeight;
        drawInfo.heading = 90.0f;
        drawInfo.pitch = 2.0f;
        drawInfo.roll = -5.0f;
    }
    // Nothing places the aircraft at construction. These values reach the kit with the first
    // frame, or when a test calls place() itself.
    double lat = 0.01, lon = 0.02, altFt = 5000.0;
    double lonPerFrame = 0.0;
    // When empty, the height comes from altFt; when set, it is a height in the local frame in
    // metres, and altFt still goes to SetLocation unchanged.
    std::optional<float> drawHeight;
    int updates = 0;
};

// Holds the simulator and the plug-in identity under which a test makes its calls. Aircraft are
// locals of the test bodies, so they are gone before TearDown runs, even when an assertion ends a
// test early.
class KitTest : public testing::Test {
protected:
    // The reset comes first because it starts a fresh simulator, to which the plug-in is then
    // added. From the emplace on, XPLM calls count as made by that plug-in.
    void SetUp() override
    {
        sim.reset();
        plugin = sim.addTestPlugin("Kit Probe", "org.selvara.kitprobe");
        scope.emplace(sim.plugins(), plugin);
    }
    // Clean-up runs while the scope is still open, so that planes and datarefs are given back in
    // the name of the plug-in that took them. It also runs after tests that have already cleaned
    // up or never started the kit.
    void TearDown() override
    {
        XPMPMultiplayerCleanup();
        scope.reset();
    }
    // Starts the kit with the tag KTP, which then prefixes its log lines, and loads the test
    // models. The default type is left to the kit. The function returns void because the ASSERT
    // macros need that.
    void start()
    {
        ASSERT_STREQ(XPMPMultiplayerInit("Kit Probe", XPMP2_RESOURCE_DIR, nullptr, nullptr, "KTP"), "");
        ASSERT_STREQ(XPMPLoadCSLPackage(XPMP2_TEST_CSL_DIR), "");
    }
    const xpsim::TcasTargetTable& targets() { return sim.simData().targets; }
    // Each slot owns 8 bytes, so slot 2 starts at byte 16. The length is bounded by strnlen
    // because a field with all 8 bytes used would have no terminator and would run on into the
    // next slot.
    std::string text(const std::array<char, 64 * 8>& bytes, int slot)
    {
        return std::string(bytes.data() + slot * 8, strnlen(bytes.data() + slot * 8, 8));
    }
    // Checks identity, transponder mode, both texts and every position array, since a slot cleared
    // only in part would still show traces of its aircraft. The zeros are compared exactly: they
    // must be written as zeros, not be merely close.
    bool slotEmpty(int slot)
    {
        const auto& t = targets();
        bool empty = t.modeS[slot] == 0 && t.ssrMode[slot] == 0 && text(t.flightId, slot).empty() &&
                     text(t.icaoType, slot).empty();
        for (const auto& values : t.position)
            empty = empty && values[slot] == 0.0f;
        return empty;
    }

    // A reference to the single simulator of the process, so state carries over between tests
    // unless SetUp resets it.
    Simulator& sim = Simulator::instance();
    xpsim::PluginId plugin = xpsim::kNoPluginId;
    // Optional so that it can open after the plug-in exists and close after the kit's clean-up,
    // instead of following the fixture's own lifetime.
    std::optional<xpsim::PluginScope> scope;
};

// The failing starts come first on purpose: each must leave the kit uninitialised, which the calls
// that follow them confirm before the one successful start.
TEST_F(KitTest, InitNeedsTheResourceFolderAndItsTypeTable)
{
    xpmp2test::TempFolder dir;
    fs::create_directories(dir.path() / "empty");
    const std::string missing = (dir.path() / "missing").string();
    const std::string empty = (dir.path() / "empty").string();
    EXPECT_EQ(std::string(XPMPMultiplayerInit("P", nullptr)), "No XPMP2 resource folder given");
    EXPECT_EQ(std::string(XPMPMultiplayerInit("P", missing.c_str())), "XPMP2 resource folder not found: " + missing);
    EXPECT_EQ(std::string(XPMPMultiplayerInit("P", empty.c_str())),
              "XPMP2 resource file missing or unreadable: " + empty + "/Doc8643.txt");
    // Nothing works before a successful start.
    EXPECT_STREQ(XPMPLoadCSLPackage(XPMP2_TEST_CSL_DIR), "XPMP2 is not initialised");
    EXPECT_STREQ(XPMPMultiplayerEnable(), "XPMP2 is not initialised");
    EXPECT_FALSE(XPMPIsICAOValid("A320"));
    EXPECT_THROW(XPMP2::Aircraft("A320", "", "", 0xA00001), XPMP2::XPMP2Error);

    EXPECT_STREQ(XPMPMultiplayerInit("P", XPMP2_RESOURCE_DIR), "");
    // A second start without a clean-up in between is refused with a message; the kit that is
    // already running goes on, as the next lines show.
    EXPECT_STRNE(XPMPMultiplayerInit("P", XPMP2_RESOURCE_DIR), "");
    EXPECT_TRUE(XPMPIsICAOValid("A320"));
    EXPECT_TRUE(XPMPIsICAOValid("F16"));
    EXPECT_FALSE(XPMPIsICAOValid("ZZZZ"));
    EXPECT_FALSE(XPMPIsICAOValid(nullptr));
    // Without a fifth argument the log prefix is the plug-in name, here P; tests that pass KTP
    // find that tag instead.
    EXPECT_NE(sim.log().find("XPMP2/P: initialised"), std::string::npos) << sim.log();
}

// The same package is named twice, first through its parent folder by a relative path, then
// directly by an absolute one. The model count must stay at 2 after the second load.
TEST_F(KitTest, LoadsPackagesRelativeToTheXPlaneFolderOnce)
{
    ASSERT_STREQ(XPMPMultiplayerInit("Kit Probe", XPMP2_RESOURCE_DIR, nullptr, nullptr, "KTP"), "");
    xpmp2test::WritePackage(sim.root() / "Custom Data/CSL/Pkg",
                            xpmp2test::XsbText("Pkg", {{"A", "A320", "DLH", "D-AIPA"}, {"B", "C172"}}),
                            {"A320.obj", "C172.obj"});
    EXPECT_STREQ(XPMPLoadCSLPackage("Custom Data/CSL"), "");
    EXPECT_EQ(XPMPGetNumberOfInstalledModels(), 2);
    EXPECT_STREQ(XPMPLoadCSLPackage((sim.root() / "Custom Data/CSL/Pkg").c_str()), "");
    EXPECT_EQ(XPMPGetNumberOfInstalledModels(), 2);

    std::string name, icao, airline, livery;
    XPMPGetModelInfo2(0, name, icao, airline, livery);
    EXPECT_EQ(name + "|" + icao + "|" + airline + "|" + livery, "Pkg/A|A320|DLH|D-AIPA");
    // Index 2 is one past the last of the two models. The strings still hold the values of model
    // 0, so finding them empty shows that the call clears them.
    XPMPGetModelInfo2(2, name, icao, airline, livery);
    EXPECT_EQ(name + icao + airline + livery, "");

    EXPECT_EQ(std::string(XPMPLoadCSLPackage("Custom Data/none")),
              "CSL folder not found: " + (sim.root() / "Custom Data/none").string());
    EXPECT_NE(sim.log().find("XPMP2/KTP: loaded 2 CSL model(s)"), std::string::npos) << sim.log();

    XPMPMultiplayerCleanup();
    EXPECT_EQ(XPMPGetNumberOfInstalledModels(), 0);
}

// Goes through the choices in turn: exact type and airline, a related type with the airline kept
// (A319 becomes A320_BAW), the default type for B744, and a model given by name, which wins over
// the type B738.
TEST_F(KitTest, AircraftCreationChoosesAModelOrThrows)
{
    start();
    TestPlane dlh("A20N", "DLH", "", 0xA00001);
    EXPECT_EQ(dlh.GetModelName(), "SelvaraTestCSL/A20N_DLH");
    TestPlane related("A319", "BAW", "", 0xA00002);
    EXPECT_EQ(related.GetModelName(), "SelvaraTestCSL/A320_BAW");
    TestPlane fallback("B744", "", "", 0xA00003);
    EXPECT_EQ(fallback.GetModelName(), "SelvaraTestCSL/A320");
    TestPlane byName("B738", "RYR", "", 0xA00004, "SelvaraTestCSL/F16");
    EXPECT_EQ(byName.GetModelName(), "SelvaraTestCSL/F16");

    struct Bad {
        XPMPPlaneID id;
        const char* message;
    };
    // Ids have 24 bits, so 0xFFFFFF is the largest and 0x1000000 the first that fails. 0xA00001 is
    // refused because dlh, still alive in this scope, holds it.
    for (const Bad& bad : {Bad{0x1000000, "does not fit in 24 bits"}, Bad{0xA00001, "already in use"}}) {
        try {
            TestPlane plane("A320", "", "", bad.id);
            // Reached only if the constructor returned, which is the failure here; the message
            // check sits in the handler.
            ADD_FAILURE() << "no exception for id " << bad.id;
        } catch (const XPMP2::XPMP2Error& e) {
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
        }
    }
    // Id 0: the kit picks an unused one.
    TestPlane a("C172", "", "", 0), b("C172", "", "", 0);
    // The 0 passed in is a request and not an id, so it must not come back as one. Two aircraft
    // asking this way must get different ids, still within 24 bits.
    EXPECT_NE(a.GetModeS_ID(), 0u);
    EXPECT_NE(a.GetModeS_ID(), b.GetModeS_ID());
    EXPECT_LE(b.GetModeS_ID(), 0xFFFFFFu);

    // Once an aircraft is gone its id is free again.
    auto once = std::make_unique<TestPlane>("E190", "", "", 0xB00000);
    once.reset();
    // The temporary lives only for this statement. It succeeds because destroying the first
    // aircraft gave 0xB00000 back.
    EXPECT_NO_THROW(TestPlane("E190", "", "", 0xB00000));
}

// The default type is E190, but only a C172 is installed. B744 therefore finds neither a model of
// its own nor the default, while C150 is served by its relative.
TEST_F(KitTest, NoModelForTypeOrDefaultThrows)
{
    ASSERT_STREQ(XPMPMultiplayerInit("P", XPMP2_RESOURCE_DIR, nullptr, "E190"), "");
    xpmp2test::TempFolder dir;
    xpmp2test::WritePackage(dir.path(), xpmp2test::XsbText("Small", {{"C", "C172"}}), {"C172.obj"});
    ASSERT_STREQ(XPMPLoadCSLPackage(dir.path().c_str()), "");
    // The id is used again on the next line, so a constructor that throws must not keep it
    // reserved.
    EXPECT_THROW(TestPlane("B744", "", "", 0xA00001), XPMP2::XPMP2Error);
    EXPECT_NO_THROW(TestPlane("C150", "", "", 0xA00001));  // related light aircraft
}

// End to end: frames run, the kit reports its aircraft only while it holds the AI planes.
TEST_F(KitTest, TargetsWrittenOnlyWhileHoldingControl)
{
    start();
    TestPlane plane("A320", "DLH", "", 0xA00010);
    plane.acRadar.mode = xpmpTransponderMode_ModeS_TARA;
    std::snprintf(plane.acInfoTexts.flightNum, sizeof(plane.acInfoTexts.flightNum), "DLH4711");
    plane.lonPerFrame = 0.00003;  // about 200 m/s at 60 frames per second
    plane.drawHeight = 1234.5f;

    // Without control the flight loop already runs and the aircraft are updated, but neither the
    // targets nor the override may be touched.
    sim.runFrames(3);
    EXPECT_EQ(plane.updates, 3);
    EXPECT_TRUE(slotEmpty(1));
    EXPECT_FALSE(sim.simData().overrideActive());

    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    EXPECT_TRUE(XPMPHasControlOfAIAircraft());
    EXPECT_EQ(sim.planes().holder(), plugin);
    EXPECT_TRUE(sim.simData().overrideActive());
    sim.runFrames(2);
    // A reference into the live table, not a copy, so it shows whatever the last frame wrote.
    const auto& t = targets();
    EXPECT_EQ(t.modeS[1], 0xA00010);
    EXPECT_EQ(t.ssrMode[1], xpmpTransponderMode_ModeS_TARA);
    EXPECT_EQ(text(t.flightId, 1), "DLH4711");
    EXPECT_EQ(text(t.icaoType, 1), "A320");
    double x = 0, y = 0, z = 0, xBefore = 0;
    XPLMWorldToLocal(plane.lat, plane.lon, plane.altFt * kMetresPerFoot, &x, &y, &z);
    // The position one frame earlier, rebuilt by taking one step off the longitude. Only x is
    // needed, as the flight is due east.
    XPLMWorldToLocal(plane.lat, plane.lon - plane.lonPerFrame, plane.altFt * kMetresPerFoot, &xBefore, nullptr,
                     nullptr);
    using P = xpsim::TcasTargetTable::Position;
    EXPECT_NEAR(t.position[P::X][1], x, 0.01);
    EXPECT_NEAR(t.position[P::Z][1], z, 0.01);
    EXPECT_FLOAT_EQ(t.position[P::Y][1], 1234.5f);  // the drawing height, not the altitude's
    // Velocity is the distance between two frames divided by the frame time: about 3.3 m per
    // frame, or roughly 200 m/s at 60 frames per second. The half metre per second of tolerance
    // covers float rounding of the positions.
    EXPECT_NEAR(t.position[P::VX][1], (x - xBefore) / sim.clock().step(), 0.5);
    EXPECT_NEAR(t.position[P::VY][1], 0.0, 0.01);
    EXPECT_FLOAT_EQ(t.position[P::Psi][1], 90.0f);
    EXPECT_FLOAT_EQ(t.position[P::The][1], 2.0f);
    EXPECT_FLOAT_EQ(t.position[P::Phi][1], -5.0f);
    EXPECT_EQ(sim.simData().activeTargetSlots(), std::vector<int>{1});

    // Disabling gives up the planes, the override and the slots at once; the checks that follow
    // run before any further frame.
    XPMPMultiplayerDisable();
    EXPECT_FALSE(XPMPHasControlOfAIAircraft());
    EXPECT_EQ(sim.planes().holder(), xpsim::kNoPluginId);
    EXPECT_FALSE(sim.simData().overrideActive());
    EXPECT_TRUE(slotEmpty(1));
    sim.runFrames(2);
    EXPECT_TRUE(slotEmpty(1));
    // 3 frames before control, 2 with it and 2 after it make 7: updates do not depend on holding
    // the planes.
    EXPECT_EQ(plane.updates, 7);
}

TEST_F(KitTest, AltitudeGivesTheHeightUnlessTheAircraftDrawsElsewhere)
{
    start();
    TestPlane plane("C172", "", "", 0xA00011);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    double y = 0;
    XPLMWorldToLocal(plane.lat, plane.lon, plane.altFt * kMetresPerFoot, nullptr, &y, nullptr);
    // No drawHeight is set, so the height must be the converted altitude: 5000 ft times 0.3048 is
    // 1524 m.
    EXPECT_NEAR(targets().position[xpsim::TcasTargetTable::Y][1], y, 0.01);
    // Guards the comparison above, which would also pass if both heights were 0.
    EXPECT_GT(y, 1000.0);
}

TEST_F(KitTest, ImmediateUpdateWritesAtOnceWhileHolding)
{
    start();
    TestPlane plane("E190", "", "", 0xA00020);
    std::snprintf(plane.acInfoTexts.tailNum, sizeof(plane.acInfoTexts.tailNum), "D-ABCD");
    plane.lat = 0.03;
    // No frame runs in this test, so the aircraft has to be placed by hand before the kit can
    // report it.
    plane.place();
    // Not holding the planes, an immediate update must write nothing; the same call after enabling
    // fills the slot without waiting for a frame.
    plane.UpdateImmediately();
    EXPECT_TRUE(slotEmpty(1));

    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    plane.UpdateImmediately();
    double z = 0;
    XPLMWorldToLocal(0.03, plane.lon, plane.altFt * kMetresPerFoot, nullptr, nullptr, &z);
    EXPECT_EQ(targets().modeS[1], 0xA00020);
    EXPECT_EQ(text(targets().flightId, 1), "D-ABCD");
    EXPECT_EQ(text(targets().icaoType, 1), "E190");
    EXPECT_NEAR(targets().position[xpsim::TcasTargetTable::Z][1], z, 0.01);
}

// Placed only where the test says, so the conversions counted are the kit's.
class StillPlane : public XPMP2::Aircraft {
public:
    using Aircraft::Aircraft;
    // Must stay empty: one case runs a frame between its two SetLocation calls, and an aircraft
    // placing itself there would add a conversion and change the remembered position.
    void FrameUpdate(float, int) override {}
};

struct ConversionCase {
    const char* name;
    double latitudeOffset;  // of the position placed after the caller's conversion
    bool nextFrame;         // placed in the frame after the conversion
    int conversions;        // the kit's own
};

// GoogleTest finds this overload by argument type and prints the case by name instead of dumping
// its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class KitConversionTest : public KitTest, public testing::WithParamInterface<ConversionCase> {};

// A caller that converted a position itself in this frame spares the kit its conversion of
// that position, for the rest of the frame only: the local frame's origin moves between frames.
TEST_P(KitConversionTest, TheCallersConversionServesThatPositionForTheFrame)
{
    const ConversionCase& c = GetParam();
    start();
    StillPlane plane("A320", "", "", 0xA00025);
    constexpr double kLat = 0.01, kLon = 0.02, kAltFt = 5000.0;
    double x = 0, y = 0, z = 0;
    XPLMWorldToLocal(kLat, kLon, kAltFt * kMetresPerFoot, &x, &y, &z);
    // This overload takes local coordinates the caller has already converted, which the kit can
    // remember together with the latitude, longitude and altitude they belong to.
    plane.SetLocation(kLat, kLon, kAltFt, x, y, z);
    EXPECT_FLOAT_EQ(plane.drawInfo.x, static_cast<float>(x));
    EXPECT_FLOAT_EQ(plane.drawInfo.z, static_cast<float>(z));
    if (c.nextFrame) sim.runFrame();

    // Read after the optional frame, so that only the second SetLocation lies between the two
    // readings. The test's own conversion further down must stay behind the comparison, or it
    // would be counted too.
    const auto before = sim.worldToLocalCalls();
    plane.SetLocation(kLat + c.latitudeOffset, kLon, kAltFt);
    EXPECT_EQ(sim.worldToLocalCalls() - before, static_cast<std::uint64_t>(c.conversions));
    XPLMWorldToLocal(kLat + c.latitudeOffset, kLon, kAltFt * kMetresPerFoot, &x, &y, &z);
    // Remembered or converted anew, the result must be the same, so a shortcut that served stale
    // coordinates would show up here in the case with another latitude.
    EXPECT_NEAR(plane.drawInfo.x, x, 0.01);
    EXPECT_NEAR(plane.drawInfo.y, y, 0.01);
    EXPECT_NEAR(plane.drawInfo.z, z, 0.01);
    double lat = 0, lon = 0, altFt = 0;
    plane.GetLocation(lat, lon, altFt);
    EXPECT_EQ(lat, kLat + c.latitudeOffset);
    EXPECT_EQ(lon, kLon);
    EXPECT_EQ(altFt, kAltFt);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitConversionTest,
                         testing::Values(ConversionCase{"SamePositionSameFrame", 0.0, false, 0},
                                         ConversionCase{"OtherPositionSameFrame", 0.001, false, 1},
                                         ConversionCase{"SamePositionNextFrame", 0.0, true, 1}),
                         CaseName());

// Only positions change from frame to frame, so only they are written every frame; a change
// of what an aircraft is known by still reaches the simulator in the frame it is made.
TEST_F(KitTest, WhatAnAircraftIsKnownByReachesTheSimulatorWhenItChanges)
{
    start();
    TestPlane plane("B738", "", "", 0xA00026);
    plane.label = "Intruder";
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrames(2);
    // The label has 8 characters and loses its last one, as at most 7 fit into a slot. It is used
    // because neither a flight number nor a tail number is set yet.
    EXPECT_EQ(text(targets().flightId, 1), "Intrude");
    EXPECT_EQ(targets().ssrMode[1], xpmpTransponderMode_ModeC);

    plane.acRadar.mode = xpmpTransponderMode_Standby;
    sim.runFrame();
    EXPECT_EQ(targets().ssrMode[1], xpmpTransponderMode_Standby);
    // From here on each step fills a source of higher rank, so the flight id moves from label to
    // tail number to flight number, each within one frame.
    std::snprintf(plane.acInfoTexts.tailNum, sizeof(plane.acInfoTexts.tailNum), "EI-ABC");
    sim.runFrame();
    EXPECT_EQ(text(targets().flightId, 1), "EI-ABC");
    std::snprintf(plane.acInfoTexts.flightNum, sizeof(plane.acInfoTexts.flightNum), "RYR1");
    sim.runFrame();
    EXPECT_EQ(text(targets().flightId, 1), "RYR1");
    EXPECT_EQ(text(targets().icaoType, 1), "B738");
    EXPECT_EQ(targets().modeS[1], 0xA00026);
}

// An aircraft that does not move is still written every frame, so the simulator keeps it.
TEST_F(KitTest, AnAircraftStandingStillStaysATarget)
{
    start();
    TestPlane plane("C172", "", "", 0xA00027);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    // Runs well past the simulator's limit for stale targets, so a kit that wrote only on movement
    // would lose the target on the way. ASSERT stops at the first frame that fails.
    for (int frame = 0; frame < 4 * xpsim::TcasTargetTable::kStaleFrames; ++frame) {
        sim.runFrame();
        ASSERT_EQ(sim.simData().activeTargetSlots(), std::vector<int>{1}) << "frame " << frame;
    }
}

// While the kit does not hold the planes others may write the arrays, and an aircraft may go;
// once it holds them again, the simulator has the kit's aircraft and nothing else.
TEST_F(KitTest, ControlRegainedWritesEveryTargetAnew)
{
    start();
    TestPlane stays("A320", "", "", 0xA00028);
    auto goes = std::make_unique<TestPlane>("C172", "", "", 0xA00029);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    ASSERT_EQ(sim.simData().activeTargetSlots(), (std::vector<int>{1, 2}));

    // Takes the planes from the kit behind its back, without XPMPMultiplayerDisable. The kit
    // notices only in a later frame.
    sim.disablePlugin(plugin);
    sim.enablePlugin(plugin);
    const auto rival = sim.addTestPlugin("Rival Traffic", "org.example.rival");
    {
        // While this scope is open, calls count as the rival's; at the closing brace they are the
        // kit plug-in's again.
        xpsim::PluginScope asRival(sim.plugins(), rival);
        ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
        XPLMSetDatai(XPLMFindDataRef("sim/operation/override/override_TCAS"), 1);
        XPLMSetActiveAircraftCount(3);
        int ids[2] = {0x123456, 0x123457};
        // Offset 1 and count 2 overwrite the ids in slots 1 and 2, the two slots the kit had
        // filled.
        XPLMSetDatavi(XPLMFindDataRef("sim/cockpit2/tcas/targets/modeS_id"), ids, 1, 2);
        char type[8] = "ZZZZ";
        // Offset 8 is the start of slot 1, as the text arrays are addressed in bytes and not in
        // slots.
        XPLMSetDatab(XPLMFindDataRef("sim/cockpit2/tcas/targets/icao_type"), type, 8, 8);
    }
    sim.runFrame();
    ASSERT_FALSE(XPMPHasControlOfAIAircraft());
    // Destroyed while the kit does not hold the planes, so the kit cannot empty slot 2 now and has
    // to make up for it once it has control again.
    goes.reset();
    {
        xpsim::PluginScope asRival(sim.plugins(), rival);
        XPLMSetDatai(XPLMFindDataRef("sim/operation/override/override_TCAS"), 0);
        XPLMReleasePlanes();
    }

    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrames(2);
    EXPECT_EQ(targets().modeS[1], 0xA00028);
    EXPECT_EQ(text(targets().icaoType, 1), "A320");
    EXPECT_TRUE(slotEmpty(2)) << "the aircraft that went while the kit did not hold the planes";
    EXPECT_EQ(sim.simData().activeTargetSlots(), std::vector<int>{1});
}

TEST_F(KitTest, FlightIdFallsBackToTailNumberThenLabel)
{
    start();
    TestPlane first("A320", "", "", 0xA00030), second("A320", "", "", 0xA00031), third("A320", "", "", 0xA00032);
    // The first aircraft has both a flight number and a tail number, which shows the rank between
    // them; the other two have one source each.
    std::snprintf(first.acInfoTexts.flightNum, sizeof(first.acInfoTexts.flightNum), "BAW12");
    std::snprintf(first.acInfoTexts.tailNum, sizeof(first.acInfoTexts.tailNum), "G-EUUA");
    std::snprintf(second.acInfoTexts.tailNum, sizeof(second.acInfoTexts.tailNum), "G-EUUB");
    third.label = "Selvara Intruder";
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    EXPECT_EQ(text(targets().flightId, 1), "BAW12");
    EXPECT_EQ(text(targets().flightId, 2), "G-EUUB");
    EXPECT_EQ(text(targets().flightId, 3), "Selvara");  // 7 characters at most
}

TEST_F(KitTest, DestroyedAircraftLeavesItsSlotEmpty)
{
    start();
    auto gone = std::make_unique<TestPlane>("A320", "", "", 0xA00040);
    TestPlane stays("B738", "", "", 0xA00041);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    ASSERT_EQ(targets().modeS[1], 0xA00040);
    gone.reset();
    // Checked before the next frame, so the destructor itself has to empty the slot.
    EXPECT_TRUE(slotEmpty(1));
    sim.runFrame();
    EXPECT_TRUE(slotEmpty(1));
    // The remaining aircraft keeps its slot and does not move up into the gap.
    EXPECT_EQ(targets().modeS[2], 0xA00041);
}

TEST_F(KitTest, BeyondSixtyThreeAircraftTheRestWaitForASlot)
{
    start();
    std::vector<std::unique_ptr<TestPlane>> planes;
    // Ids count from 1, so the aircraft in slot n has the id 0xC00000 + n. The 64th is one more
    // than slots 1 to 63 can take.
    for (XPMPPlaneID id = 1; id <= 64; ++id)
        planes.push_back(std::make_unique<TestPlane>("C172", "", "", 0xC00000 + id));
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    for (int slot = 1; slot < 64; ++slot)
        ASSERT_EQ(targets().modeS[slot], 0xC00000 + slot);
    EXPECT_NE(sim.log().find("more than 63 aircraft"), std::string::npos);
    planes[9].reset();  // slot 10
    sim.runFrame();
    // The waiting aircraft takes the freed slot in the next frame, while the others stay where
    // they are.
    EXPECT_EQ(targets().modeS[10], 0xC00000 + 64);
}

// refcon must point to an int that outlives the registration; the test passes the address of its
// local counter.
void CountCall(void* refcon)
{
    ++*static_cast<int*>(refcon);
}

TEST_F(KitTest, RefusedWhileAnotherPluginHoldsThePlanesThenForwardsTheCallback)
{
    start();
    TestPlane plane("A320", "", "", 0xA00050);
    const auto rival = sim.addTestPlugin("Rival Traffic", "org.example.rival");
    {
        xpsim::PluginScope asRival(sim.plugins(), rival);
        ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
    }
    int calls = 0;
    // The call is refused, yet the callback stays registered and reports later that the planes
    // have become available.
    EXPECT_STREQ(XPMPMultiplayerEnable(&CountCall, &calls), "Could not acquire AI aircraft: held by Rival Traffic");
    EXPECT_FALSE(XPMPHasControlOfAIAircraft());
    sim.runFrames(2);
    EXPECT_TRUE(slotEmpty(1));
    EXPECT_EQ(calls, 0);

    {
        xpsim::PluginScope asRival(sim.plugins(), rival);
        XPLMReleasePlanes();
    }
    sim.runFrame();
    // Exactly one call after the rival's release. It is only a notice: the plug-in has to enable
    // again itself.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(XPMPHasControlOfAIAircraft());  // the kit does not take them by itself
    EXPECT_EQ(sim.planes().holder(), xpsim::kNoPluginId);
    EXPECT_STREQ(XPMPMultiplayerEnable(&CountCall, &calls), "");
    sim.runFrame();
    EXPECT_EQ(targets().modeS[1], 0xA00050);
}

TEST_F(KitTest, ControlEndsWhenTheSimulatorTakesThePlanesAway)
{
    start();
    TestPlane plane("A320", "", "", 0xA00060);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    sim.disablePlugin(plugin);
    sim.enablePlugin(plugin);
    const auto rival = sim.addTestPlugin("Rival Traffic", "org.example.rival");
    {
        xpsim::PluginScope asRival(sim.plugins(), rival);
        ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
    }
    // The frame in which the kit finds out that it no longer holds the planes; the loss is logged
    // here.
    sim.runFrame();
    EXPECT_FALSE(XPMPHasControlOfAIAircraft());
    EXPECT_NE(sim.log().find("XPMP2/KTP: lost control of the AI aircraft"), std::string::npos);
    // Disable no longer touches what now belongs to the rival.
    XPMPMultiplayerDisable();
    EXPECT_EQ(sim.planes().holder(), rival);
}

TEST_F(KitTest, CleanupReleasesControlAndForgetsModels)
{
    start();
    auto plane = std::make_unique<TestPlane>("A320", "", "", 0xA00070);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    XPMPMultiplayerCleanup();
    EXPECT_EQ(sim.planes().holder(), xpsim::kNoPluginId);
    EXPECT_FALSE(sim.simData().overrideActive());
    EXPECT_TRUE(slotEmpty(1));
    EXPECT_EQ(XPMPGetNumberOfInstalledModels(), 0);
    EXPECT_NE(sim.log().find("1 aircraft still exist at clean-up"), std::string::npos);
    // Taken after the clean-up, so that any later change would mean the kit still calls into the
    // aircraft.
    const int updates = plane->updates;
    sim.runFrames(2);
    EXPECT_EQ(plane->updates, updates);  // no flight loop any more
    plane.reset();                       // still safe after clean-up
}

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A free function has no access to the fixture, so it goes to the same simulator instance
// directly.
std::vector<const xpsim::InstanceRecord*> Instances()
{
    return Simulator::instance().objects().liveInstances();
}

TEST_F(KitTest, EveryAircraftIsDrawnAsAnInstanceOfItsModelsObject)
{
    start();
    TestPlane dlh("A320", "DLH", "", 0xA00080), baw("A320", "BAW", "", 0xA00081);
    auto cessna = std::make_unique<TestPlane>("C172", "", "", 0xA00082);
    dlh.drawHeight = 1000.0f;
    dlh.lonPerFrame = 0.00001;
    EXPECT_TRUE(Instances().empty());
    // Loads start when the aircraft are created but have not arrived yet: one for the A320 object
    // and one for the C172.
    EXPECT_EQ(sim.objects().pendingLoads(), 2);  // the two A320 liveries share one object

    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    sim.runFrame();
    const fs::path a320 = fs::path(XPMP2_TEST_CSL_DIR) / "A320/A320.obj";
    EXPECT_EQ(sim.objects().loadsOf(a320), 1);
    EXPECT_EQ(sim.objects().liveObjects().size(), 2u);
    ASSERT_EQ(Instances().size(), 3u);
    EXPECT_EQ(Count(sim.log(), "which is not registered"), 0) << "the kit's datarefs exist before any load";

    for (int frame = 0; frame < 3; ++frame) {
        sim.runFrame();
        // Index 0 is dlh, the first aircraft created. It is fetched anew in each frame to compare
        // the instance with the aircraft's current position.
        const xpsim::InstanceRecord& drawn = *Instances()[0];
        EXPECT_EQ(drawn.object->file, a320);
        EXPECT_FLOAT_EQ(drawn.pose.x, dlh.drawInfo.x);
        EXPECT_FLOAT_EQ(drawn.pose.z, dlh.drawInfo.z);
        // Drawn above the reported height by the model's offset, as the kit's GetVertOfs says.
        EXPECT_FLOAT_EQ(dlh.GetVertOfs(), 2.3f);
        // Only the drawn instance is raised, to 1002.3; the target in the next line stays at the
        // reported 1000.
        EXPECT_FLOAT_EQ(drawn.pose.y, 1000.0f + 2.3f);
        EXPECT_FLOAT_EQ(targets().position[xpsim::TcasTargetTable::Y][1], 1000.0f);
        EXPECT_FLOAT_EQ(drawn.pose.heading, 90.0f);
        EXPECT_FLOAT_EQ(drawn.pose.roll, -5.0f);
    }
    const xpsim::InstanceRecord& drawn = *Instances()[0];
    ASSERT_EQ(drawn.datarefs.size(), static_cast<std::size_t>(XPMP2::V_COUNT));
    // Names and values must match index by index, since an instance receives its values as an
    // array in the order of its dataref names.
    for (std::size_t i = 0; i < XPMP2::V_COUNT; ++i) {
        EXPECT_EQ(drawn.datarefs[i], XPMP2::DR_NAMES[i]);
        EXPECT_NE(XPLMFindDataRef(XPMP2::DR_NAMES[i]), nullptr) << XPMP2::DR_NAMES[i];
        EXPECT_FLOAT_EQ(drawn.values[i], dlh.v[i]);
    }
    // Airborne: gear and flaps up, lights on, engines turning.
    EXPECT_EQ(dlh.v[XPMP2::V_CONTROLS_GEAR_RATIO], 0.0f);
    EXPECT_EQ(dlh.v[XPMP2::V_CONTROLS_FLAP_RATIO], 0.0f);
    EXPECT_EQ(dlh.v[XPMP2::V_CONTROLS_NAV_LITES_ON], 1.0f);
    EXPECT_EQ(dlh.v[XPMP2::V_CONTROLS_BEACON_LITES_ON], 1.0f);
    EXPECT_EQ(dlh.v[XPMP2::V_CONTROLS_STROBE_LITES_ON], 1.0f);
    EXPECT_GT(dlh.v[XPMP2::V_CONTROLS_THRUST_RATIO], 0.0f);

    cessna.reset();
    // No frame has run since the reset, so the destructor removes the instance itself.
    EXPECT_EQ(Instances().size(), 2u);
    XPMPMultiplayerCleanup();
    EXPECT_TRUE(Instances().empty());
    EXPECT_TRUE(sim.objects().liveObjects().empty());
    EXPECT_EQ(XPLMFindDataRef(XPMP2::DR_NAMES[0]), nullptr);
    // Removing the plug-in makes the simulator log any dataref it left registered, so this has to
    // come before the log is searched.
    sim.removePlugin(plugin);
    EXPECT_EQ(Count(sim.log(), "left registered"), 0) << sim.log();
}

TEST_F(KitTest, AnObjectThatFailsToLoadIsLoggedOnceAndItsAircraftStayTargets)
{
    const struct {
        const char* name;
        bool remove;
        const char* reason;
    } cases[] = {
        {"corrupt", false, "the simulator could not load it as an OBJ8 object"},
        {"missing", true, "the file is not there"},
    };
    // Each case is a complete run of the kit from init to clean-up, as a second init without the
    // clean-up would be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_STREQ(XPMPMultiplayerInit("Kit Probe", XPMP2_RESOURCE_DIR, nullptr, nullptr, "KTP"), "");
        xpmp2test::TempFolder dir;
        xpmp2test::WritePackage(dir.path(), xpmp2test::XsbText("Bad", {{"B", "B738"}}), {"B738.obj"});
        ASSERT_STREQ(XPMPLoadCSLPackage(dir.path().c_str()), "");
        // The file is damaged only after the package has been loaded, so the model is accepted and
        // the fault appears when its object is needed. The corrupt text announces two vertices and
        // gives one.
        if (c.remove)
            fs::remove(dir.path() / "B738.obj");
        else
            std::ofstream(dir.path() / "B738.obj") << "I\n800\nOBJ\nPOINT_COUNTS 2 0 0 0\nVT 0 0 0\n";
        ASSERT_STREQ(XPMPMultiplayerEnable(), "");
        {
            TestPlane first("B738", "", "", 0xA00090);
            sim.runFrames(2);
            // Created after the first load has failed, to show that the failure is remembered: it
            // brings no new load and no second log line, and both aircraft still get their slots.
            TestPlane second("B738", "", "", 0xA00091);
            sim.runFrames(2);
            EXPECT_EQ(targets().modeS[1], 0xA00090);
            EXPECT_EQ(targets().modeS[2], 0xA00091);
            EXPECT_TRUE(Instances().empty());
            EXPECT_EQ(sim.objects().pendingLoads(), 0);
        }
        const std::string line = "could not load the object of CSL model Bad/B, " + (dir.path() / "B738.obj").string() +
                                 ": " + c.reason;
        // The line contains the folder and the reason, so the count of 1 is not disturbed by what
        // the other case logged.
        EXPECT_EQ(Count(sim.log(), line), 1) << sim.log();
        XPMPMultiplayerCleanup();
    }
}

// A started load cannot be cancelled: one that arrives after the kit stopped is unloaded then.
TEST_F(KitTest, ALoadArrivingAfterCleanupIsUnloadedAtOnce)
{
    start();
    {
        TestPlane plane("F16", "", "", 0xA000B0);
        EXPECT_EQ(sim.objects().pendingLoads(), 1);
        // Cleans up while the load is pending and the aircraft still exists; the aircraft is
        // destroyed only at the end of the block.
        XPMPMultiplayerCleanup();
    }
    sim.runFrame();
    EXPECT_EQ(sim.objects().pendingLoads(), 0);
    // Together with the next check this tells a load that arrived and was unloaded from one that
    // never happened.
    EXPECT_EQ(sim.objects().loadsOf(fs::path(XPMP2_TEST_CSL_DIR) / "F16/F16.obj"), 1);
    EXPECT_TRUE(sim.objects().liveObjects().empty());
    EXPECT_TRUE(Instances().empty());
    EXPECT_EQ(Count(sim.log(), "error:"), 0) << sim.log();
}

TEST_F(KitTest, ActiveAircraftCountIsSetInXPlanesOrder)
{
    start();
    TestPlane one("C172", "", "", 0xA000A0), two("C172", "", "", 0xA000A1);
    ASSERT_STREQ(XPMPMultiplayerEnable(), "");
    // The count includes the user's aircraft, so two of the kit's make 3. It is set on enabling,
    // before any frame.
    EXPECT_EQ(sim.planes().activeAircraft(), 3);
    {
        TestPlane three("C172", "", "", 0xA000A2);
        sim.runFrame();
        EXPECT_EQ(sim.planes().activeAircraft(), 4);
    }
    // The count drops with the destructor, without waiting for a frame.
    EXPECT_EQ(sim.planes().activeAircraft(), 3);
    sim.runFrame();
    EXPECT_EQ(Count(sim.log(), "error:"), 0) << sim.log();
    const auto acquired = sim.log().find("planes acquired by Kit Probe");
    const auto counted = sim.log().find("active aircraft count 3 set by Kit Probe");
    ASSERT_NE(acquired, std::string::npos);
    // Positions in the log stand for order in time: the count may be set only after the planes
    // have been acquired.
    EXPECT_GT(counted, acquired);
}

}  // namespace
