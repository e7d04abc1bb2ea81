// Without a current OpenGL context ImGui's renderer cannot start; the layer then says so
// and stays out of the way instead of taking the simulator down.
#include "XPlaneImGui.h"

#include "TempXPlaneRoot.h"
#include "xplm/Simulator.h"

#include "log/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(NoContextTest, LayerStartsWithoutRendererAndStopsCleanly) {
    auto& sim = xpsim::Simulator::instance();
    sim.reset();
    selvara_test::TempXPlaneRoot root("ui-nogl");
    sim.setRoot(root.path());
    const auto library = root.pluginFolder("UiTest") / "lin_x64" / "UiTest.xpl";
    std::filesystem::create_directories(library.parent_path());
    const xpsim::PluginId plugin = sim.addPlugin(library.string(), {});
    sim.startPlugin(plugin);
    sim.enablePlugin(plugin);
    int drawn = 0;
    {
        xpsim::PluginScope scope(sim.plugins(), plugin);
        XPlaneImGui::Init();
        EXPECT_NE(XPlaneImGui::LoadFont("Regular", SELVARA_FONT_OPEN_SANS_REGULAR, 16.0f), nullptr);
        XPlaneImGui::BuildFonts();
        XPlaneImGui::AddDrawCallback({[&] { ++drawn; }, nullptr, 0});
    }
    EXPECT_EQ(sim.flightLoops().liveCount(), 0);
    sim.runFrames(3);
    EXPECT_EQ(drawn, 0);
    {
        xpsim::PluginScope scope(sim.plugins(), plugin);
        XPlaneImGui::Shutdown();
        ShutdownLogging();
    }
    EXPECT_NE(sim.log().find("[ERROR] ImGui OpenGL 3 renderer failed to start"), std::string::npos) << sim.log();
    EXPECT_NE(sim.log().find("[INFO] ImGui shutdown for X-Plane."), std::string::npos);
    sim.reset();
}

}  // namespace
