// The plug-in's own entry points, linked into this test and loaded into the in-process
// simulator the way xpsim loads Selvara.xpl: with a current OpenGL context, as X-Plane
// has at start-up, and the plug-in's fonts installed beside the library's folder.
#include "XPlaneImGui.h"
#include "render/GlContext.h"
#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TestNames.h"
#include "support/TextFiles.h"
#include "xplm/Simulator.h"

#include "XPLMDefs.h"
#include "XPLMPlugin.h"

#include "imgui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    static void SetUpTestSuite()
    {
        if (!gl_)
            gl_ = std::make_unique<xpsim::GlContext>();
    }

    void SetUp() override
    {
        sim().reset();
        sim().setRoot(root_.path());
        std::filesystem::create_directories(root_.pluginFolder() / "lin_x64");
        selvara_test::InstallFonts(root_.pluginFolder());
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

    // Made before the first start and kept past the last stop, as X-Plane's.
    static std::unique_ptr<xpsim::GlContext> gl_;
    selvara_test::TempXPlaneRoot root_{"lifecycle"};
    xpsim::PluginId id_ = xpsim::kNoPluginId;
};

std::unique_ptr<xpsim::GlContext> PluginLifecycleTest::gl_;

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
    // The item and the commands act on the status window, hidden at first: the click shows
    // it, then show, hide and toggle leave it shown.
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Show Configuration"}));
    for (const char* name : {"quorl/configuration/show", "quorl/configuration/hide", "quorl/configuration/toggle"}) {
        const xpsim::CommandRecord* command = sim().commands().find(name);
        ASSERT_NE(command, nullptr) << name;
        ASSERT_EQ(command->handlers.size(), 1u) << name;
        EXPECT_EQ(command->handlers[0]->owner, id_);
        EXPECT_TRUE(command->handlers[0]->before);
        EXPECT_TRUE(sim().runCommand(name, xpsim::CommandCall::Once));
    }
    // The item's text follows in the next frame.
    EXPECT_EQ(sim().menus().itemNames(std::vector<std::string>{"Plugins", "Selvara"}),
              std::vector<std::string>{"Show Configuration"});

    // The frame's flight loop and the ImGui layer's each run once a frame: with the window
    // shown the layer's frames show in ImGui's frame count, the rest are the frame's.
    EXPECT_EQ(sim().flightLoops().liveCount(), 2);
    CallCounter counter(id_);
    sim().setFlightLoopObserver(&counter);
    const int imguiFramesBefore = ImGui::GetFrameCount();
    sim().runFrames(30);
    EXPECT_EQ(ImGui::GetFrameCount() - imguiFramesBefore, 30);
    EXPECT_EQ(counter.calls, 60);
    EXPECT_EQ(sim().menus().itemNames(std::vector<std::string>{"Plugins", "Selvara"}),
              std::vector<std::string>{"Hide Configuration"});
}

TEST_F(PluginLifecycleTest, LoadsTheWindowFontsAndMakesOpenSans16TheDefault)
{
    ASSERT_TRUE(sim().startPlugin(id_));
    const struct {
        const char* name;
        std::string_view file;
        float size;
    } fonts[] = {{"OpenSansRegular-16", "OpenSans-Regular.ttf", 16.0f},
                 {"OpenSansRegular-20", "OpenSans-Regular.ttf", 20.0f},
                 {"OpenSansBold-18", "OpenSans-Bold.ttf", 18.0f},
                 {"DroidSansMono-16", "DroidSansMono.ttf", 16.0f},
                 {"DroidSansMono-20", "DroidSansMono.ttf", 20.0f}};
    for (const auto& expected : fonts) {
        const ImFont* font = XPlaneImGui::GetFont(expected.name);
        ASSERT_NE(font, nullptr) << expected.name;
        EXPECT_EQ(font->GetDebugName(), expected.file) << expected.name;
        EXPECT_EQ(font->LegacySize, expected.size) << expected.name;
    }
    EXPECT_EQ(ImGui::GetIO().FontDefault, XPlaneImGui::GetFont("OpenSansRegular-16"));
    // Requested in this order, from the folder that holds the library.
    std::vector<std::string> loads;
    for (const auto& expected : fonts)
        loads.push_back("] [INFO] Loading: ../fonts/" +
                        std::string(expected.file.starts_with("Droid") ? "droid-sans-mono/" : "open-sans/") +
                        std::string(expected.file));
    const std::vector<int> order = LineOrder(pluginLog(), loads);
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0) << pluginLog();
}

TEST_F(PluginLifecycleTest, StopsLeavingNothingRegisteredAndLogsEveryStepInOrder)
{
    ASSERT_TRUE(sim().startPlugin(id_));
    ASSERT_TRUE(sim().enablePlugin(id_));
    sim().runFrames(5);
    sim().stopPlugin(id_);
    sim().removePlugin(id_);
    EXPECT_TRUE(LinesContaining(sim().log(), "left registered").empty()) << sim().log();

    // Logging first, then the ImGui layer with its fonts, then the engine (here without the
    // kit's resources). The engine saves its settings when disabled and again when
    // stopped, after the layer is gone. Every line is here: no error of the layer.
    const std::string iniPath = (root_.pluginFolder() / "lin_x64" / "imgui.ini").string();
    const std::vector<std::string> steps{"[INFO] spdlog file path: ",
                                         "[INFO] Selvara starting up",
                                         "[INFO] ImGui ini path: " + iniPath,
                                         "[INFO] ImGui initialized for X-Plane.",
                                         "[INFO] Loading: ../fonts/open-sans/OpenSans-Regular.ttf",
                                         "[INFO] Loading: ../fonts/open-sans/OpenSans-Regular.ttf",
                                         "[INFO] Loading: ../fonts/open-sans/OpenSans-Bold.ttf",
                                         "[INFO] Loading: ../fonts/droid-sans-mono/DroidSansMono.ttf",
                                         "[INFO] Loading: ../fonts/droid-sans-mono/DroidSansMono.ttf",
                                         "[INFO] Font atlas built successfully.",
                                         "[WARNING] TCASTraffic: XPMP2 initialization failed",
                                         "[INFO] Selvara enabled",
                                         "[INFO] Selvara disabled",
                                         "[INFO] TCASTraffic: saved configuration to ",
                                         "[INFO] ImGui shutdown for X-Plane.",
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
    // The layer starts anew too, and draws again.
    EXPECT_EQ(LinesContaining(pluginLog(), "] [INFO] ImGui initialized for X-Plane.").size(), 1u);
    EXPECT_EQ(LinesContaining(pluginLog(), "] [ERROR] ").size(), 0u) << pluginLog();
    EXPECT_EQ(ImGui::GetIO().FontDefault, XPlaneImGui::GetFont("OpenSansRegular-16"));
    EXPECT_NE(ImGui::GetIO().FontDefault, nullptr);
    EXPECT_TRUE(sim().menuItem({"Plugins", "Selvara", "Show Configuration"}).has_value());
    EXPECT_TRUE(sim().runCommand("quorl/configuration/show", xpsim::CommandCall::Once));
    const int imguiFramesBefore = ImGui::GetFrameCount();
    sim().runFrames(3);
    EXPECT_EQ(ImGui::GetFrameCount() - imguiFramesBefore, 3);
    EXPECT_TRUE(sim().menuItem({"Plugins", "Selvara", "Hide Configuration"}).has_value());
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

// A failure of the simulator's own C++ code, thrown through the plug-in's code that called
// it. Not a std::exception: neither spdlog nor the start-up block's own handler stops it,
// so only the entry point's guard stands between it and the simulator.
struct SimulatorFault {};

// Log.txt whose writer fails once, on the first line that holds `failingLine`; what it
// writes is kept for the test.
class FailingLog {
public:
    explicit FailingLog(std::string failingLine) : failingLine_(std::move(failingLine)) {}
    void write(std::string_view text)
    {
        if (!failingLine_.empty() && text.find(failingLine_) != std::string_view::npos) {
            failingLine_.clear();
            throw SimulatorFault{};
        }
        text_.append(text);
    }
    const std::string& text() const { return text_; }

private:
    std::string failingLine_;
    std::string text_;
};

// Every read of the simulator's clock fails.
void BreakSimulatorClock(xpsim::DataRefRegistry& refs)
{
    const char* name = "sim/time/total_running_time_sec";
    refs.kill(refs.find(name));
    xpsim::DataRefAccessors accessors;
    accessors.readFloat = [](void*) -> float { throw SimulatorFault{}; };
    ASSERT_NE(refs.add(xpsim::kXPlaneId, name, xplmType_Float, false, accessors, nullptr, nullptr), nullptr);
}

// One place the plug-in's code fails in: what the simulator does until it does, and how.
struct FaultPlace {
    const char* where;        // as the error line names it
    const char* failingLine;  // the Log.txt line whose writing fails; null: the clock's reads fail
    void (*run)(xpsim::Simulator&, xpsim::PluginId);
};

void PrintTo(const FaultPlace& place, std::ostream* out)
{
    *out << place.where;
}

void StartAndEnable(xpsim::Simulator& simulator, xpsim::PluginId id)
{
    ASSERT_TRUE(simulator.startPlugin(id));
    ASSERT_TRUE(simulator.enablePlugin(id));
}

const FaultPlace kFaultPlaces[] = {
    {"flight loop", nullptr,
     [](auto& simulator, auto id) {
         StartAndEnable(simulator, id);
         simulator.runFrames(3);
     }},
    // After the ImGui layer and the engine's datarefs are up: start-up undoes them.
    {"XPluginStart", "XPMP2 initialization failed",
     [](auto& simulator, auto id) { EXPECT_FALSE(simulator.startPlugin(id)); }},
    // An early step: the steps after it still unregister what they own.
    {"XPluginStop (ImGui layer)", "ImGui shutdown for X-Plane.",
     [](auto& simulator, auto id) {
         StartAndEnable(simulator, id);
         simulator.disablePlugin(id);
         simulator.stopPlugin(id);
     }},
    {"XPluginDisable", "Selvara disabled",
     [](auto& simulator, auto id) {
         StartAndEnable(simulator, id);
         simulator.disablePlugin(id);
     }},
    {"XPluginReceiveMessage", "asked for the TCAS planes",
     [](auto& simulator, auto id) {
         StartAndEnable(simulator, id);
         simulator.sendMessage(id, XPLM_MSG_RELEASE_PLANES);
     }},
};

class PluginFaultTest : public PluginLifecycleTest, public ::testing::WithParamInterface<FaultPlace> {};

// The simulator goes on: nothing reaches it, one error line names the place, and the
// plug-in leaves nothing registered once it is unloaded.
TEST_P(PluginFaultTest, AFailureInThePluginsCodeStaysInThePlugin)
{
    const FaultPlace& place = GetParam();
    if (!place.failingLine)
        BreakSimulatorClock(sim().dataRefs());
    FailingLog log(place.failingLine ? place.failingLine : "");
    sim().setLogSink([&log](std::string_view text) { log.write(text); });

    EXPECT_NO_THROW(place.run(sim(), id_));
    EXPECT_NO_THROW(sim().runFrames(2));
    EXPECT_NO_THROW(sim().removePlugin(id_));
    sim().setLogSink(nullptr);

    const std::vector<std::string> errors = LinesContaining(log.text(), "] [ERROR] ");
    ASSERT_EQ(errors.size(), 1u) << log.text();
    EXPECT_NE(errors[0].find(std::string("exception in ") + place.where + ": unknown exception"), std::string::npos)
        << errors[0];
    EXPECT_TRUE(LinesContaining(log.text(), "left registered").empty()) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Places, PluginFaultTest, ::testing::ValuesIn(kFaultPlaces),
                         [](const ::testing::TestParamInfo<FaultPlace>& row) {
                             return selvara_test::PhraseName(row.param.where);
                         });

}  // namespace
