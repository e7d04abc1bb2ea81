/*
 * Checks the simulated data access calls: types, partial array reads, write protection, accessor
 * ownership and the life of a handle, and then the rules for TCAS target slots. Plug-in datarefs
 * are backed by a Probe, whose address is the refcon and which notes who called and what was
 * written. Simulator datarefs are checked against the values in simData. A scope from asPlugin
 * decides which plug-in a call counts as, so the place where each scope opens and ends is part of
 * what is tested.
 */
#include "SimTestFixture.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using xpsim::PluginId;

// A plug-in's int dataref that records who called its accessors.
struct Probe {
    int value = 0;
    int writes = 0;
    // Starts at a value that the ownership checks do not expect, so they fail if the accessor was
    // not run.
    PluginId readAs = -2;
    PluginId writeAs = -2;
    std::vector<int> dataWrites;  // lengths of data writes
};

int ReadProbe(void* r) {
    auto* p = static_cast<Probe*>(r);
    p->readAs = XPLMGetMyID();
    return p->value;
}

void WriteProbe(void* r, int v) {
    auto* p = static_cast<Probe*>(r);
    p->writeAs = XPLMGetMyID();
    p->value = v;
    ++p->writes;
}

// Notes the length alone and leaves the buffer untouched, which also makes a null or empty write
// harmless to record.
void WriteProbeData(void* r, void*, int, int length) { static_cast<Probe*>(r)->dataWrites.push_back(length); }

// Registers an int that can be read and written, and a data type that can just be written. The
// probe is held by address for both reading and writing, so it must outlive the registration. The
// result is null when the name is taken.
XPLMDataRef RegisterProbe(const char* name, Probe& probe, int writable) {
    return XPLMRegisterDataAccessor(name, xplmType_Int | xplmType_Data, writable, ReadProbe, WriteProbe, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    WriteProbeData, &probe, &probe);
}

class DataRefTest : public SimTest {};

TEST_F(DataRefTest, SimulatorDatarefsHaveXPlaneTypes) {
    struct Case {
        const char* name;
        XPLMDataTypeID types;
        bool writable;
    };
    const Case cases[] = {
        {"sim/flightmodel/position/elevation", xplmType_Float | xplmType_Double, false},
        {"sim/flightmodel/position/local_x", xplmType_Float | xplmType_Double, false},
        {"sim/flightmodel/position/true_psi", xplmType_Float, false},
        {"sim/time/total_running_time_sec", xplmType_Float, false},
        {"sim/cockpit2/tcas/indicators/tcas_alert", xplmType_Int, false},
        {"sim/operation/override/override_TCAS", xplmType_Int, true},
        {"sim/operation/failures/rel_engsep7", xplmType_Int, true},
        {"sim/cockpit2/tcas/targets/modeS_id", xplmType_IntArray, true},
        {"sim/cockpit2/tcas/targets/flight_id", xplmType_Data, true},
        {"sim/cockpit2/tcas/targets/position/vz", xplmType_FloatArray, true},
        {"sim/cockpit2/tcas/targets/position/lat", xplmType_FloatArray, false},
    };
    for (const Case& c : cases) {
        XPLMDataRef ref = XPLMFindDataRef(c.name);
        ASSERT_NE(ref, nullptr) << c.name;
        // The types are compared as a whole mask, so an extra type fails as much as a missing one.
        EXPECT_EQ(XPLMGetDataRefTypes(ref), c.types) << c.name;
        EXPECT_EQ(XPLMCanWriteDataRef(ref), c.writable ? 1 : 0) << c.name;
    }
}

TEST_F(DataRefTest, DoubleReadsAsFloatAndWrongTypesReadZero) {
    sim().simData().own.elevation = 2438.4;
    sim().simData().tcasAlert = 3;
    XPLMDataRef elevation = XPLMFindDataRef("sim/flightmodel/position/elevation");
    XPLMDataRef alert = XPLMFindDataRef("sim/cockpit2/tcas/indicators/tcas_alert");
    EXPECT_DOUBLE_EQ(XPLMGetDatad(elevation), 2438.4);
    EXPECT_FLOAT_EQ(XPLMGetDataf(elevation), 2438.4f);
    // There is no conversion to a type the dataref does not offer: elevation has float and double,
    // so the int read gives 0, and the int-only alert gives 0 as a float.
    EXPECT_EQ(XPLMGetDatai(elevation), 0);
    EXPECT_EQ(XPLMGetDatai(alert), 3);
    EXPECT_EQ(XPLMGetDataf(alert), 0.0f);
    int buffer[4] = {};
    // An array read of a single value copies no elements and returns 0.
    EXPECT_EQ(XPLMGetDatavi(alert, buffer, 0, 4), 0);
    EXPECT_EQ(XPLMGetDatai(nullptr), 0);
    EXPECT_EQ(XPLMFindDataRef("sim/no/such/dataref"), nullptr);
}

TEST_F(DataRefTest, ArrayReadsHonourNullBufferOffsetAndCount) {
    auto& targets = sim().simData().targets;
    // Each slot holds 100 plus its index, so the first value read shows where the copy began:
    // offset 62 gives 162.
    for (int i = 0; i < 64; ++i) targets.modeS[static_cast<std::size_t>(i)] = 100 + i;
    XPLMDataRef ids = XPLMFindDataRef("sim/cockpit2/tcas/targets/modeS_id");
    XPLMDataRef flightId = XPLMFindDataRef("sim/cockpit2/tcas/targets/flight_id");
    struct Case {
        int offset, max, expected, first;
    };
    // The count is cut at the end of the 64 slots, so offset 62 with room for 8 copies 2. An
    // offset at the end, a negative offset or a count of 0 copies nothing, and the buffer keeps
    // its zeros.
    const Case cases[] = {{0, 4, 4, 100}, {62, 8, 2, 162}, {64, 8, 0, 0}, {-1, 4, 0, 0}, {10, 0, 0, 0}};
    for (const Case& c : cases) {
        int out[8] = {};
        EXPECT_EQ(XPLMGetDatavi(ids, out, c.offset, c.max), c.expected) << c.offset << "/" << c.max;
        EXPECT_EQ(out[0], c.first) << c.offset << "/" << c.max;
        EXPECT_EQ(XPLMGetDatavi(ids, nullptr, c.offset, c.max), 64);  // size, whatever offset and count
    }
    EXPECT_EQ(XPLMGetDatab(flightId, nullptr, 100, 3), 512);
}

TEST_F(DataRefTest, WritesToReadOnlyDatarefsAreIgnored) {
    sim().simData().own.elevation = 100.0;
    XPLMDataRef elevation = XPLMFindDataRef("sim/flightmodel/position/elevation");
    // Both setters are tried because this dataref offers both types, and each has to respect the
    // write protection.
    XPLMSetDatad(elevation, 5.0);
    XPLMSetDataf(elevation, 5.0f);
    EXPECT_DOUBLE_EQ(sim().simData().own.elevation, 100.0);

    Probe probe;
    const PluginId owner = sim().addTestPlugin("Owner", "test.owner");
    {
        auto as = sim().asPlugin(owner);
        // The probe does supply write accessors. The 0 for writable must be enough to keep them
        // from being called.
        RegisterProbe("test/read_only", probe, 0);
    }
    XPLMDataRef ref = XPLMFindDataRef("test/read_only");
    EXPECT_EQ(XPLMCanWriteDataRef(ref), 0);
    XPLMSetDatai(ref, 7);
    XPLMSetDatab(ref, nullptr, 0, 0);
    EXPECT_EQ(probe.writes, 0);
    EXPECT_TRUE(probe.dataWrites.empty());
}

TEST_F(DataRefTest, AccessorsRunSynchronouslyAsTheirOwner) {
    Probe probe;
    const PluginId owner = sim().addTestPlugin("Owner", "test.owner");
    const PluginId client = sim().addTestPlugin("Client", "test.client");
    {
        auto as = sim().asPlugin(owner);
        ASSERT_NE(RegisterProbe("test/probe", probe, 1), nullptr);
    }
    // The client now makes the calls, while the accessors must still see the owner's id. The
    // earlier scope has ended, so ownership comes from the registration.
    auto as = sim().asPlugin(client);
    XPLMDataRef ref = XPLMFindDataRef("test/probe");
    XPLMSetDatai(ref, 42);
    EXPECT_EQ(probe.value, 42);  // already stored when the call returns
    EXPECT_EQ(probe.writeAs, owner);
    EXPECT_EQ(XPLMGetDatai(ref), 42);
    EXPECT_EQ(probe.readAs, owner);
    EXPECT_EQ(XPLMGetMyID(), client);  // restored after the call
    // A data write of zero bytes still reaches the accessor.
    char byte = 0;
    XPLMSetDatab(ref, &byte, 0, 0);
    EXPECT_EQ(probe.dataWrites, std::vector<int>{0});
}

TEST_F(DataRefTest, UnregisteredHandleStaysDeadAndNameCanBeReused) {
    Probe first, second;
    XPLMDataRef old = RegisterProbe("test/reused", first, 1);
    // A duplicate name returns null and leaves the first registration in place.
    EXPECT_EQ(RegisterProbe("test/reused", second, 1), nullptr);  // name taken
    first.value = 5;
    XPLMUnregisterDataAccessor(old);
    EXPECT_EQ(XPLMIsDataRefGood(old), 0);
    EXPECT_EQ(XPLMGetDatai(old), 0);
    EXPECT_EQ(XPLMFindDataRef("test/reused"), nullptr);

    XPLMDataRef fresh = RegisterProbe("test/reused", second, 1);
    ASSERT_NE(fresh, nullptr);
    // The new registration must not reuse the old handle. Otherwise the write through the old one
    // below would reach the second probe.
    EXPECT_NE(fresh, old);
    XPLMSetDatai(old, 9);
    EXPECT_EQ(second.writes, 0);
    EXPECT_EQ(XPLMFindDataRef("test/reused"), fresh);
}

TEST_F(DataRefTest, RemovingAPluginKillsTheDatarefsItLeft) {
    Probe probe;
    const PluginId owner = sim().addTestPlugin("Leaky", "test.leaky");
    XPLMDataRef ref = nullptr;
    {
        auto as = sim().asPlugin(owner);
        ref = RegisterProbe("test/leaked", probe, 1);
    }
    // The plug-in goes without unregistering, so the simulator has to kill the handle itself. The
    // accessor must not run after that.
    sim().removePlugin(owner);
    EXPECT_EQ(XPLMIsDataRefGood(ref), 0);
    XPLMSetDatai(ref, 1);
    EXPECT_EQ(probe.writes, 0);
    // The log names the plug-in, the number of datarefs it left and their names.
    EXPECT_NE(sim().log().find("Leaky (#1) left registered: 1 dataref (test/leaked)"), std::string::npos);
}

TEST_F(DataRefTest, UnpublishedSimulatorDatarefIsGone) {
    EXPECT_TRUE(sim().simData().unpublish("sim/flightmodel/position/y_agl"));
    EXPECT_EQ(XPLMFindDataRef("sim/flightmodel/position/y_agl"), nullptr);
    // Returns true just when it removes something: a second call finds nothing, and a name that is
    // not the simulator's own is refused too.
    EXPECT_FALSE(sim().simData().unpublish("sim/flightmodel/position/y_agl"));
    EXPECT_FALSE(sim().simData().unpublish("test/not_ours"));
}

class TcasTargetTest : public SimTest {
protected:
    // Adds two plug-ins so that a test can set the one holding the planes against one that does
    // not. The handles are looked up again for each test.
    void SetUp() override {
        SimTest::SetUp();
        holder = sim().addTestPlugin("Holder", "test.holder");
        other = sim().addTestPlugin("Other", "test.other");
        overrideRef = XPLMFindDataRef("sim/operation/override/override_TCAS");
        idsRef = XPLMFindDataRef("sim/cockpit2/tcas/targets/modeS_id");
        xRef = XPLMFindDataRef("sim/cockpit2/tcas/targets/position/x");
    }

    // The offset is the first slot written, and the vector's size is the count, so offset 1 with
    // three ids fills slots 1 to 3.
    void writeTargets(PluginId as, int offset, std::vector<int> ids) {
        auto scope = sim().asPlugin(as);
        XPLMSetDatavi(idsRef, ids.data(), offset, static_cast<int>(ids.size()));
    }

    PluginId holder = 0, other = 0;
    XPLMDataRef overrideRef = nullptr, idsRef = nullptr, xRef = nullptr;
};

TEST_F(TcasTargetTest, OnlyTheHoldersWritesCount) {
    {
        auto as = sim().asPlugin(holder);
        // Acquiring the planes makes this plug-in the holder, and the override it sets next is
        // accepted because of that.
        ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
        XPLMSetDatai(overrideRef, 1);
    }
    {
        auto as = sim().asPlugin(other);
        XPLMSetDatai(overrideRef, 0);  // not the holder: ignored
    }
    EXPECT_EQ(XPLMGetDatai(overrideRef), 1);
    writeTargets(other, 1, {7, 8});
    // The holder's 99 for slot 0 is dropped while the rest of the same write counts, so the ids
    // land in slots 1 and 2. The other plug-in's 7 and 8 leave no trace.
    writeTargets(holder, 0, {99, 0xA00001, 0xA00002});  // slot 0 is the simulator's
    const auto& t = sim().simData().targets;
    EXPECT_EQ(t.modeS[0], 0);
    EXPECT_EQ(t.modeS[1], 0xA00001);
    EXPECT_EQ(t.modeS[2], 0xA00002);
    EXPECT_EQ(sim().simData().activeTargetSlots(), (std::vector<int>{1, 2}));
}

TEST_F(TcasTargetTest, TargetsGoStaleAndOverrideLapsesOnRelease) {
    {
        auto as = sim().asPlugin(holder);
        XPLMAcquirePlanes(nullptr, nullptr, nullptr);
        XPLMSetDatai(overrideRef, 1);
    }
    writeTargets(holder, 1, {0xA00001});
    // A target stays active for exactly this many frames after its last write, and the next frame
    // drops it.
    sim().runFrames(xpsim::TcasTargetTable::kStaleFrames);
    EXPECT_EQ(sim().simData().activeTargetSlots().size(), 1u);
    sim().runFrame();
    EXPECT_TRUE(sim().simData().activeTargetSlots().empty());

    // Written afresh, so that the empty list after the release comes from the release and not from
    // age.
    writeTargets(holder, 1, {0xA00001});
    {
        auto as = sim().asPlugin(holder);
        XPLMReleasePlanes();
    }
    EXPECT_EQ(XPLMGetDatai(overrideRef), 0);
    EXPECT_TRUE(sim().simData().activeTargetSlots().empty());
}

// The kit zeroes a slot when its aircraft goes: from that write on the slot is no target,
// though written within the last frames.
TEST_F(TcasTargetTest, AZeroedSlotIsNoTargetFromTheFrameItIsZeroed) {
    {
        auto as = sim().asPlugin(holder);
        XPLMAcquirePlanes(nullptr, nullptr, nullptr);
        XPLMSetDatai(overrideRef, 1);
    }
    writeTargets(holder, 1, {0xA00001, 0xA00002, 0xA00003});
    sim().runFrame();
    // The middle id goes to slot 2. No frame runs before the check, so the zero has to take effect
    // with the write itself.
    writeTargets(holder, 1, {0xA00001, 0, 0xA00003});
    EXPECT_EQ(sim().simData().activeTargetSlots(), (std::vector<int>{1, 3}));
    sim().runFrame();
    // Writing zero again is still a write, but it must not bring the slot back as a target.
    writeTargets(holder, 1, {0xA00001, 0, 0xA00003});
    EXPECT_EQ(sim().simData().activeTargetSlots(), (std::vector<int>{1, 3}));

    writeTargets(holder, 2, {0xA00004});  // the slot taken again
    EXPECT_EQ(sim().simData().activeTargetSlots(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TcasTargetTest, LatLonEleFollowLocalPosition) {
    // Puts the local origin at 47 north and 8 east, so a local x of 0 means longitude 8.
    sim().localFrame().setReference({47.0, 8.0, 0.0});
    {
        auto as = sim().asPlugin(holder);
        XPLMAcquirePlanes(nullptr, nullptr, nullptr);
        float x[2] = {0.0f, 1000.0f};
        // Covers slots 0 and 1, while y is written for slot 1 alone. The override is not set here,
        // so holding the planes is enough for positions to be taken.
        XPLMSetDatavf(xRef, x, 0, 2);
        float y = 3000.0f;
        XPLMSetDatavf(XPLMFindDataRef("sim/cockpit2/tcas/targets/position/y"), &y, 1, 1);
    }
    float lon[2] = {}, ele[2] = {};
    ASSERT_EQ(XPLMGetDatavf(XPLMFindDataRef("sim/cockpit2/tcas/targets/position/lon"), lon, 0, 2), 2);
    XPLMGetDatavf(XPLMFindDataRef("sim/cockpit2/tcas/targets/position/ele"), ele, 0, 2);
    double lat = 0, lonExpected = 0, alt = 0;
    // The expected values come from the SDK's own conversion of the same point. The z of slot 1
    // was not written and counts as 0.
    XPLMLocalToWorld(1000.0, 3000.0, 0.0, &lat, &lonExpected, &alt);
    EXPECT_NEAR(lon[1], lonExpected, 1e-5);
    // Checks the direction and rough size apart from that conversion: at 47 degrees north 1000 m
    // is about 0.013 degrees of longitude, so about 8.013 is expected.
    EXPECT_GT(lon[1], 8.01f);  // 1 km east
    EXPECT_NEAR(ele[1], alt, 0.5);
    EXPECT_NEAR(lon[0], 8.0f, 1e-6);
}

}  // namespace
