// Objects and instances as XPLMScenery.h and XPLMInstance.h offer them, and X-Plane's order
// for plug-in TCAS traffic.
#include "SimTestFixture.h"

#include "xplm/Obj8File.h"

#include "XPLMDataAccess.h"
#include "XPLMInstance.h"
#include "XPLMPlanes.h"
#include "XPLMProcessing.h"

#include <fstream>
#include <sstream>

namespace {

using xpsim::Obj8Result;
using xpsim::ParseObj8;

Obj8Result Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseObj8(in);
}

// Two triangles of a square, one animated by a dataref, as published packages write them.
std::string Square(const std::string& eol = "\n", const std::string& first = "I") {
    // POINT_COUNTS announces 4 VT lines and 6 indices. The first TRIS draws indices 0, 1, 2 and
    // the second, inside the animation, 0, 2, 3. A test below breaks single lines by searching for
    // their exact text, so a change here has to be made there too.
    const std::string lines[] = {first,
                                 "800",
                                 "OBJ",
                                 "",
                                 "TEXTURE square.png",
                                 "POINT_COUNTS 4 0 0 6",
                                 "VT 0 0 0 0 1 0 0 0",
                                 "VT 1 0 0 0 1 0 1 0",
                                 "VT 1 0 1 0 1 0 1 1",
                                 "VT 0 0 1 0 1 0 0 1",
                                 "IDX 0",
                                 "IDX 1",
                                 "IDX 2",
                                 "IDX 0",
                                 "IDX 2",
                                 "IDX 3",
                                 "ATTR_no_cull",
                                 "TRIS 0 3",
                                 "ANIM_begin",
                                 "ANIM_rotate 0 1 0 0 360 0 360 libxplanemp/engines/prop_rotation_angle_deg",
                                 "TRIS 3 3",
                                 "ANIM_end  # the propeller"};
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    return text;
}

TEST(Obj8FileTest, ReadsPublishedShapesWithEitherLineEnd) {
    // Covers both line ends and both first header letters in two runs. A carriage return left on a
    // line would show up in the texture name.
    for (const auto& [eol, first] : {std::pair{"\n", "I"}, std::pair{"\r\n", "A"}}) {
        const Obj8Result read = Parse(Square(eol, first));
        ASSERT_TRUE(read.mesh.has_value()) << read.error;
        EXPECT_EQ(read.mesh->vertices.size(), 4u);
        EXPECT_EQ(read.mesh->texture, "square.png");
        EXPECT_EQ(read.mesh->animDatarefs, std::set<std::string>{"libxplanemp/engines/prop_rotation_angle_deg"});
        const auto corners = read.mesh->triangleCorners();
        ASSERT_EQ(corners.size(), 6u);
        // The sixth corner uses the last index, 3, which is the fourth VT line with position 0 0
        // 1.
        EXPECT_EQ(corners[5], (std::array<float, 3>{0, 0, 1}));
    }
}

// Published models run to hundreds of kilobytes.
TEST(Obj8FileTest, ReadsALargeObject) {
    // Gives 20000 vertices and 30000 indices, since each quad has 4 corners and 2 triangles.
    constexpr int kQuads = 5000;
    std::string text = "A\r\n800\r\nOBJ\r\nTEXTURE big.dds\r\nPOINT_COUNTS " + std::to_string(kQuads * 4) + " 0 0 " +
                       std::to_string(kQuads * 6) + "\r\n";
    // The two bits of v pick the corner: v = 0, 1, 2, 3 gives (0,0), (1,0), (0,1), (1,1) for y and
    // z, while x is the quad's number.
    for (int q = 0; q < kQuads; ++q)
        for (int v = 0; v < 4; ++v)
            text += "VT " + std::to_string(q) + " " + std::to_string(v & 1) + " " + std::to_string(v >> 1) +
                    " 0 1 0 0.5 0.5\r\n";
    for (int q = 0; q < kQuads; ++q) {
        // First vertex of this quad. For q = 1 it is 4, and the indices are 4, 5, 6, 4, 6, 7.
        const int b = q * 4;
        for (int i : {b, b + 1, b + 2, b, b + 2, b + 3}) text += "IDX " + std::to_string(i) + "\r\n";
    }
    text += "ATTR_hard\r\nTRIS 0 " + std::to_string(kQuads * 6) + "\r\n";
    // Checks the test's own input: a shorter text would no longer show that large files are read.
    ASSERT_GT(text.size(), 300000u);
    const Obj8Result read = Parse(text);
    ASSERT_TRUE(read.mesh.has_value()) << read.error;
    EXPECT_EQ(read.mesh->triangleCorners().size(), static_cast<std::size_t>(kQuads * 6));
}

TEST(Obj8FileTest, RefusesWhatXPlaneWouldNotLoad) {
    // Changes the first match in a copy, so each case starts from an intact square. If the text to
    // replace is absent, find gives npos and std::string::replace throws, so a case cannot quietly
    // test an unbroken file.
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // After the empty text, each case breaks the square in one place. Indices count from 0: TRIS 3
    // 6 would need indices 3 to 8 where only 0 to 5 exist, and IDX 4 names a fifth vertex where
    // the last is 3.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "ends in its header"},
        {replace(Square(), "I\n", "X\n"), "header line 1 is not A or I"},
        {replace(Square(), "800", "700"), "header line 2 is not 800"},
        {replace(Square(), "POINT_COUNTS 4 0 0 6", "POINT_COUNTS 5 0 0 6"), "4 VT lines, POINT_COUNTS says 5"},
        {replace(Square(), "IDX 3", "IDX 4"), "index 5 is 4, beyond the 4 vertices"},
        {replace(Square(), "TRIS 3 3", "TRIS 3 6"), "TRIS 3 6 reaches beyond the 6 indices"},
        {replace(Square(), "VT 1 0 0 0 1 0 1 0", "VT 1 0 nan 0 1 0 1 0"), "bad number nan"},
        {replace(Square(), "ANIM_end  # the propeller", ""), "ANIM_begin without ANIM_end"},
        {replace(Square(), "IDX 3", "IDX 3\nIDX 3"), "more indices than POINT_COUNTS says"},
    };
    for (const auto& c : cases) {
        const Obj8Result read = Parse(c.text);
        EXPECT_FALSE(read.mesh.has_value()) << c.error;
        // Looks for a part of the message, so the parser may put more text around it.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

// The count of calls tells a null object that was delivered from a callback that never came, since
// object starts out null as well.
struct Arrival {
    int calls = 0;
    XPLMObjectRef object = nullptr;
    int frame = -1;
};

void Arrived(XPLMObjectRef object, void* refcon) {
    auto* arrival = static_cast<Arrival*>(refcon);
    ++arrival->calls;
    arrival->object = object;
    arrival->frame = XPLMGetCycleNumber();
}

// Flight loop that places the instance its refcon points to. It returns -1 and so runs again on
// the next frame.
float PlaceInstance(float, float, int, void* refcon) {
    auto* instance = static_cast<XPLMInstanceRef*>(refcon);
    // After the structure's size come x, y, z, pitch, heading and roll, so the heading is 5, which
    // the test looks for.
    const XPLMDrawInfo_t pose{static_cast<int>(sizeof(XPLMDrawInfo_t)), 1, 2, 3, 4, 5, 6};
    // One value for each dataref named when the instance was created, in the same order; here
    // there is one name.
    const float values[] = {0.25f};
    XPLMInstanceSetPosition(*instance, &pose, values);
    return -1.0f;
}

class ObjectTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        plugin = sim().addTestPlugin("Drawer", "test.drawer");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test loads it.
        std::ofstream(sim().root() / "square.obj") << Square();
        // A good header, but one vertex announced and none given, so the file opens and then fails
        // in the parser.
        std::ofstream(sim().root() / "broken.obj") << "I\n800\nOBJ\nPOINT_COUNTS 1 0 0 0\n";
    }
    xpsim::PluginId plugin = 0;
};

TEST_F(ObjectTest, AsyncLoadsArriveNextFrameAsThePluginAndFailuresGiveNull) {
    Arrival good, broken, missing;
    {
        // This scope ends before the frame runs, so the owner checked below must have been
        // remembered from the request.
        auto as = sim().asPlugin(plugin);
        XPLMLoadObjectAsync("square.obj", Arrived, &good);
        XPLMLoadObjectAsync("broken.obj", Arrived, &broken);
        XPLMLoadObjectAsync((sim().root() / "missing.obj").string().c_str(), Arrived, &missing);
    }
    // Nothing arrives inside the load call itself, even for files that cannot be loaded.
    EXPECT_EQ(good.calls, 0);
    sim().runFrame();
    // Failed loads call back too. The null objects checked below could not show that by
    // themselves.
    EXPECT_EQ(good.calls + broken.calls + missing.calls, 3);
    EXPECT_NE(good.object, nullptr);
    EXPECT_EQ(broken.object, nullptr);
    EXPECT_EQ(missing.object, nullptr);
    EXPECT_NE(sim().log().find("broken.obj not loaded: 0 VT lines, POINT_COUNTS says 1"), std::string::npos) << sim().log();
    EXPECT_NE(sim().log().find("missing.obj not loaded: no such file"), std::string::npos) << sim().log();
    // Nothing registered the animation's dataref before the load.
    EXPECT_NE(sim().log().find("animates by libxplanemp/engines/prop_rotation_angle_deg, which is not registered"),
              std::string::npos);
    // Failed loads leave no object behind, so the one live object is the square.
    ASSERT_EQ(sim().objects().liveObjects().size(), 1u);
    EXPECT_EQ(sim().objects().liveObjects()[0]->owner, plugin);
    // Further frames must not deliver the same load again.
    sim().runFrames(2);
    EXPECT_EQ(good.calls, 1);

    auto as = sim().asPlugin(plugin);
    XPLMUnloadObject(good.object);
    EXPECT_TRUE(sim().objects().liveObjects().empty());
    // The ref is already unloaded, so this call is reported under the plug-in's name and number.
    XPLMUnloadObject(good.object);
    EXPECT_NE(sim().log().find("error: Drawer (#1) unloads an object that is not loaded"), std::string::npos);
}

TEST_F(ObjectTest, InstancesArePositionedFromFlightLoopsOnlyAndWhatIsLeftIsReported) {
    auto as = sim().asPlugin(plugin);
    XPLMObjectRef object = XPLMLoadObject("square.obj");
    ASSERT_NE(object, nullptr);
    // The list of names ends at the null pointer. Passing null in place of the list is a different
    // case, refused and logged just below.
    const char* names[] = {"test/prop", nullptr};
    EXPECT_EQ(XPLMCreateInstance(object, nullptr), nullptr);
    EXPECT_NE(sim().log().find("creates an instance without a dataref list"), std::string::npos);
    XPLMInstanceRef instance = XPLMCreateInstance(object, names);
    ASSERT_NE(instance, nullptr);
    const XPLMDrawInfo_t pose{static_cast<int>(sizeof(XPLMDrawInfo_t)), 9, 9, 9, 0, 0, 0};
    const float values[] = {1.0f};
    // No flight loop is running here, so the call is logged and the instance stays unpositioned.
    // The pose of nines differs from the one PlaceInstance sets, so the two cannot be confused.
    XPLMInstanceSetPosition(instance, &pose, values);
    EXPECT_NE(sim().log().find("positions an instance outside a flight loop"), std::string::npos);
    EXPECT_FALSE(sim().objects().liveInstances()[0]->positioned);

    // The refcon is the address of the local variable, which must stay alive until the plug-in's
    // removal ends the loop.
    XPLMCreateFlightLoop_t loop{static_cast<int>(sizeof(XPLMCreateFlightLoop_t)),
                                xplm_FlightLoop_Phase_AfterFlightModel, PlaceInstance, &instance};
    XPLMScheduleFlightLoop(XPLMCreateFlightLoop(&loop), -1.0f, 1);
    sim().runFrame();
    // Read before removePlugin below, which takes the instance away.
    const xpsim::InstanceRecord& placed = *sim().objects().liveInstances()[0];
    EXPECT_TRUE(placed.positioned);
    EXPECT_EQ(placed.datarefs, std::vector<std::string>{"test/prop"});
    EXPECT_FLOAT_EQ(placed.pose.heading, 5.0f);
    EXPECT_EQ(placed.values, std::vector<float>{0.25f});

    // The plug-in leaves its flight loop, object and instance undestroyed on purpose; removal must
    // count them in the log and clean up the instance.
    sim().removePlugin(plugin);
    EXPECT_NE(sim().log().find("flight loop, 0 menu items, 0 window items, 1 object, 1 instance"), std::string::npos)
        << sim().log();
    EXPECT_TRUE(sim().objects().liveInstances().empty());
}

// Checks the order for a plug-in supplying TCAS traffic: acquire the planes, set the override, set
// the aircraft count, then write targets.
class TcasOrderTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        holder = sim().addTestPlugin("Holder", "test.holder");
    }
    // Writes one ID at offset 1, because slot 0 of the TCAS arrays is the user's own aircraft.
    void writeTarget() {
        int id = 0xA00001;
        XPLMSetDatavi(XPLMFindDataRef("sim/cockpit2/tcas/targets/modeS_id"), &id, 1, 1);
    }
    // Counts the times "error:" stands in the whole log, moving one character past each hit so
    // that the search goes on. Errors from earlier steps of a test are included.
    int errors() const {
        int count = 0;
        for (std::size_t at = sim().log().find("error:"); at != std::string::npos;
             at = sim().log().find("error:", at + 1))
            ++count;
        return count;
    }
    xpsim::PluginId holder = 0;
};

TEST_F(TcasOrderTest, AcquireOverrideCountThenTargetsIsQuiet) {
    auto as = sim().asPlugin(holder);
    // Every later step depends on holding the planes, so the test stops here if they are refused.
    ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
    XPLMSetDatai(XPLMFindDataRef("sim/operation/override/override_TCAS"), 1);
    XPLMSetActiveAircraftCount(3);
    writeTarget();
    EXPECT_EQ(sim().planes().activeAircraft(), 3);
    EXPECT_EQ(errors(), 0) << sim().log();
    EXPECT_NE(sim().log().find("active aircraft count 3 set by Holder (#1)"), std::string::npos);
}

TEST_F(TcasOrderTest, EachStepOutOfOrderIsReported) {
    auto as = sim().asPlugin(holder);
    // First error: the planes are not held, so the count is refused and stays at 1.
    XPLMSetActiveAircraftCount(3);
    EXPECT_NE(sim().log().find("sets the active aircraft count without holding the AI aircraft"), std::string::npos);
    EXPECT_EQ(sim().planes().activeAircraft(), 1);
    ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
    // Second error: the planes are now held, but the override is not yet set.
    XPLMSetActiveAircraftCount(3);
    EXPECT_NE(sim().log().find("sets the active aircraft count before override_TCAS"), std::string::npos);

    XPLMReleasePlanes();
    // Acquiring again starts a new holding. Only the override is set in it, so the target writes
    // come before the count.
    ASSERT_EQ(XPLMAcquirePlanes(nullptr, nullptr, nullptr), 1);
    XPLMSetDatai(XPLMFindDataRef("sim/operation/override/override_TCAS"), 1);
    writeTarget();
    writeTarget();  // once per holding
    EXPECT_NE(sim().log().find("writes TCAS targets before setting override_TCAS and the active aircraft count"),
              std::string::npos);
    // One error for each of the two early counts and one for the two target writes together.
    EXPECT_EQ(errors(), 3) << sim().log();
}

}  // namespace
