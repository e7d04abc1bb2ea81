// Without a current OpenGL context ImGui's renderer cannot start; the layer then says so
// and stays out of the way instead of taking the simulator down, at every start of the
// process, and renders again at a later start that has a context.
#include "XPlaneImGui.h"

#include "TempXPlaneRoot.h"
#include "render/GlContext.h"
#include "xplm/Simulator.h"

#include "log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kNoRenderer = "[ERROR] ImGui OpenGL 3 renderer failed to start";

class NoContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim().reset();
        sim().setRoot(root_.path());
        const auto library = root_.pluginFolder("UiTest") / "lin_x64" / "UiTest.xpl";
        std::filesystem::create_directories(library.parent_path());
        plugin_ = sim().addPlugin(library.string(), {});
        sim().startPlugin(plugin_);
        sim().enablePlugin(plugin_);
    }
    void TearDown() override { sim().reset(); }

    // One start of the layer as the plug-in does it, three frames, and its stop; the
    // number of times the draw callback ran.
    int runLayerOnce() {
        int drawn = 0;
        asPlugin([&] {
            XPlaneImGui::Init();
            EXPECT_NE(XPlaneImGui::LoadFont("Regular", SELVARA_FONT_OPEN_SANS_REGULAR, 16.0f), nullptr);
            XPlaneImGui::BuildFonts();
            XPlaneImGui::AddDrawCallback({[&] { ++drawn; }, nullptr, 0});
        });
        liveLoopsWhileRunning_ = sim().flightLoops().liveCount();
        sim().runFrames(3);
        asPlugin([] {
            XPlaneImGui::Shutdown();
            ShutdownLogging();
        });
        EXPECT_EQ(sim().flightLoops().liveCount(), 0);
        return drawn;
    }

    template <class F>
    void asPlugin(F f) {
        xpsim::PluginScope scope(sim().plugins(), plugin_);
        f();
    }
    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
    static std::size_t Count(std::string_view text, std::string_view needle) {
        std::size_t count = 0;
        for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }

    selvara_test::TempXPlaneRoot root_{"ui-nogl"};
    xpsim::PluginId plugin_ = xpsim::kNoPluginId;
    int liveLoopsWhileRunning_ = -1;
};

TEST_F(NoContextTest, LayerStartsWithoutRendererAndStopsCleanly) {
    EXPECT_EQ(runLayerOnce(), 0);
    EXPECT_EQ(liveLoopsWhileRunning_, 0);
    EXPECT_EQ(Count(sim().log(), kNoRenderer), 1u) << sim().log();
    EXPECT_EQ(Count(sim().log(), "[INFO] ImGui shutdown for X-Plane."), 1u);
}

// ImGui's loader keeps its functions after the first start without a context; the
// renderer must not take that for a context at the next start.
TEST_F(NoContextTest, EveryLaterStartWithoutAContextStaysInertToo) {
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(runLayerOnce(), 0);
        EXPECT_EQ(liveLoopsWhileRunning_, 0);
        EXPECT_EQ(Count(sim().log(), kNoRenderer), static_cast<std::size_t>(start)) << sim().log();
    }
}

TEST_F(NoContextTest, AStartWithAContextAfterOneWithoutRendersEveryFrame) {
    EXPECT_EQ(runLayerOnce(), 0);
    {
        const auto gl = std::make_unique<xpsim::GlContext>();
        EXPECT_EQ(runLayerOnce(), 3);
        EXPECT_EQ(liveLoopsWhileRunning_, 1);
    }
    EXPECT_EQ(Count(sim().log(), kNoRenderer), 1u) << sim().log();
}

}  // namespace
