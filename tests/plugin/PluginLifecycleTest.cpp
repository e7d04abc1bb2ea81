// The plug-in's own entry points, linked into this test and loaded into the in-process
// simulator the way xpsim loads Selvara.xpl.
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "xplm/Simulator.h"

#include "XPLMDefs.h"

#include <gtest/gtest.h>

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription);
PLUGIN_API void XPluginStop();
PLUGIN_API int XPluginEnable();
PLUGIN_API void XPluginDisable();
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID from, int message, void* param);

namespace {

using selvara_test::LineOrder;
using selvara_test::LinesContaining;
using selvara_test::ReadFile;

class CallCounter : public xpsim::FlightLoopObserver {
public:
    explicit CallCounter(xpsim::PluginId owner) : owner_(owner) {}
    void beforeCallback(xpsim::PluginId owner) override { calls += owner == owner_ ? 1 : 0; }
    void afterCallback(xpsim::PluginId) override {}
    int calls = 0;

private:
    xpsim::PluginId owner_;
};

class PluginLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim().reset();
        sim().setRoot(root_.path());
        std::filesystem::create_directories(root_.pluginFolder() / "lin_x64");
        id_ = sim().addPlugin((root_.pluginFolder() / "lin_x64" / "Selvara.xpl").string(),
                              {XPluginStart, XPluginStop, XPluginEnable, XPluginDisable, XPluginReceiveMessage});
    }
    void TearDown() override
    {
        sim().setFlightLoopObserver(nullptr);
        sim().removePlugin(id_);
        sim().reset();
    }

    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
    std::string pluginLog() const { return ReadFile(root_.pluginFolder() / "Selvara.log"); }
    const xpsim::PluginRecord& record() const { return *sim().plugins().find(id_); }

    selvara_test::TempXPlaneRoot root_{"lifecycle"};
    xpsim::PluginId id_ = xpsim::kNoPluginId;
};

TEST_F(PluginLifecycleTest, StartsWithItsIdentityFeaturesMenuCommandsAndFlightLoop)
{
    ASSERT_TRUE(sim().startPlugin(id_));
    EXPECT_EQ(record().name, "Selvara");
    EXPECT_EQ(record().signature, "com.quorl.selvara");
    EXPECT_EQ(record().description,
              "Deterministic synthetic TCAS traffic generator for procedure training in X-Plane.");
    EXPECT_EQ(record().features, (std::set<std::string>{"XPLM_USE_NATIVE_PATHS", "XPLM_USE_NATIVE_WIDGET_WINDOWS"}));
    ASSERT_TRUE(sim().enablePlugin(id_));

    EXPECT_EQ(sim().menus().itemNames(std::vector<std::string>{"Plugins", "Selvara"}),
              std::vector<std::string>{"Show Configuration"});
    // No status window exists to act on: the item and the commands answer and change nothing.
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Show Configuration"}));
    for (const char* name : {"quorl/configuration/show", "quorl/configuration/hide", "quorl/configuration/toggle"}) {
        const xpsim::CommandRecord* command = sim().commands().find(name);
        ASSERT_NE(command, nullptr) << name;
        ASSERT_EQ(command->handlers.size(), 1u) << name;
        EXPECT_EQ(command->handlers[0]->owner, id_);
        EXPECT_TRUE(command->handlers[0]->before);
        EXPECT_TRUE(sim().runCommand(name, xpsim::CommandCall::Once));
    }
    EXPECT_EQ(sim().menus().itemNames(std::vector<std::string>{"Plugins", "Selvara"}),
              std::vector<std::string>{"Show Configuration"});

    CallCounter counter(id_);
    sim().setFlightLoopObserver(&counter);
    sim().runFrames(30);
    EXPECT_EQ(counter.calls, 30);
}

TEST_F(PluginLifecycleTest, StopsLeavingNothingRegisteredAndLogsEveryStepInOrder)
{
    ASSERT_TRUE(sim().startPlugin(id_));
    ASSERT_TRUE(sim().enablePlugin(id_));
    sim().runFrames(5);
    sim().stopPlugin(id_);
    sim().removePlugin(id_);
    EXPECT_TRUE(LinesContaining(sim().log(), "left registered").empty()) << sim().log();

    // The engine starts inside start-up (here without the kit's resources), and saves its
    // settings when disabled and again when stopped.
    const std::vector<std::string> steps{"[INFO] spdlog file path: ",
                                         "[INFO] Selvara starting up",
                                         "[WARNING] TCASTraffic: XPMP2 initialization failed",
                                         "[INFO] Selvara enabled",
                                         "[INFO] Selvara disabled",
                                         "[INFO] TCASTraffic: saved configuration to ",
                                         "[INFO] TCASTraffic: saved configuration to ",
                                         "[INFO] Selvara shutting down"};
    for (const std::string& text : {pluginLog(), sim().log()}) {
        const std::vector<int> order = LineOrder(text, steps);
        EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << text;
        EXPECT_EQ(LinesContaining(text, "] [Selvara] [").size(), steps.size()) << text;
    }
}

TEST_F(PluginLifecycleTest, StartsAgainAfterAStopWithAFreshLog)
{
    ASSERT_TRUE(sim().startPlugin(id_));
    sim().stopPlugin(id_);
    ASSERT_TRUE(sim().startPlugin(id_));
    ASSERT_TRUE(sim().enablePlugin(id_));
    EXPECT_EQ(LinesContaining(pluginLog(), "starting up").size(), 1u);
    EXPECT_EQ(LinesContaining(pluginLog(), "shutting down").size(), 0u);
    EXPECT_TRUE(sim().menuItem({"Plugins", "Selvara", "Show Configuration"}).has_value());
    EXPECT_EQ(sim().commands().find("quorl/configuration/show")->handlers.size(), 1u);
    sim().stopPlugin(id_);
    EXPECT_EQ(sim().commands().removeHandlersOf(id_), 0);
    EXPECT_EQ(sim().menus().removeOwnedBy(id_), 0);
    EXPECT_EQ(sim().flightLoops().destroyOwnedBy(id_), 0);
}

TEST_F(PluginLifecycleTest, FeaturesTheSimulatorLacksStayOff)
{
    sim().setFeatureAvailable("XPLM_USE_NATIVE_WIDGET_WINDOWS", false);
    ASSERT_TRUE(sim().startPlugin(id_));
    EXPECT_EQ(record().features, std::set<std::string>{"XPLM_USE_NATIVE_PATHS"});
}

}  // namespace
