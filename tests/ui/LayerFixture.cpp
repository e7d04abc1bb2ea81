/*
 * Puts the layer through a full plug-in life for each test: a fresh simulator and root folder, a
 * registered and enabled plug-in, then the layer itself once a test calls startLayer. Calls into
 * the plug-in API go through asPlugin, so they run under this plug-in's id. Tests then step time
 * with frame and check windows, log lines or pixels.
 */
#include "LayerFixture.h"

#include "TextFiles.h"
#include "log/Log.h"

#include "imgui.h"

#include <cmath>
#include <cstdlib>

namespace ui_test {

const char* const kOpenSansRegular = SELVARA_FONT_OPEN_SANS_REGULAR;
const char* const kOpenSansBold = SELVARA_FONT_OPEN_SANS_BOLD;
const char* const kMonoFont = SELVARA_FONT_MONO;

// One context serves every suite built on this fixture: the first creates it, and it stays until
// the process ends.
std::unique_ptr<xpsim::GlContext> LayerTest::gl_;

void LayerTest::SetUpTestSuite() {
    if (!gl_) gl_ = std::make_unique<xpsim::GlContext>();
}

void LayerTest::TearDownTestSuite() {}

void LayerTest::SetUp() {
    sim().reset();
    root_ = std::make_unique<selvara_test::TempXPlaneRoot>("ui");
    sim().setRoot(root_->path());
    const auto library = root_->pluginFolder("UiTest") / "lin_x64" / "UiTest.xpl";
    std::filesystem::create_directories(library.parent_path());
    plugin_ = sim().addPlugin(library.string(), {});
    sim().startPlugin(plugin_);
    sim().enablePlugin(plugin_);
    renderer_ = std::make_unique<xpsim::DesktopRenderer>(windows());
    input_ = std::make_unique<xpsim::InputScript>(windows());
}

void LayerTest::TearDown() {
    // The layer goes first, as its shutdown still needs the plug-in and simulator; the reset comes
    // after the objects built on the window manager.
    stopLayer();
    input_.reset();
    renderer_.reset();
    sim().reset();
}

void LayerTest::startLayer(const xpsim::Display& display) {
    windows().setDisplay(display);
    asPlugin([] {
        XPlaneImGui::Init();
        ImGui::GetIO().FontDefault = XPlaneImGui::LoadFont("OpenSansRegular-16", kOpenSansRegular, 16.0f);
        XPlaneImGui::BuildFonts();
    });
    started_ = true;
}

void LayerTest::stopLayer() {
    // Lets a test stop the layer itself and TearDown call this again without a second shutdown.
    if (!started_) return;
    started_ = false;
    asPlugin([] {
        XPlaneImGui::Shutdown();
        ShutdownLogging();
    });
}

XPlaneImGui::DrawCallback LayerTest::addDraw(std::function<void()> draw, const bool* visible) {
    XPlaneImGui::DrawCallback callback{std::move(draw), visible, XPlaneImGui::DrawCallbackIdCounter++};
    XPlaneImGui::AddDrawCallback(callback);
    return callback;
}

void LayerTest::frame(int count) {
    for (int i = 0; i < count; ++i) {
        // Input precedes the flight loops so they see this frame's mouse and keys; drawing last
        // shows what they changed.
        sim().advanceClock();
        input_->runFrame();
        sim().runFrameCallbacks();
        windows().drawWindows();
    }
}

XPLMWindowID LayerTest::createPlainWindow(xpsim::Box g, XPLMWindowLayer layer, XPLMHandleMouseClick_f click) {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = g.left;
    params.top = g.top;
    params.right = g.right;
    params.bottom = g.bottom;
    params.visible = 1;
    params.handleMouseClickFunc = click;
    params.layer = layer;
    return asPlugin([&] { return XPLMCreateWindowEx(&params); });
}

XPLMWindowID LayerTest::windowOf(std::string_view name) {
    XPLMWindowID id = windows().findByTitle(name);
    EXPECT_NE(id, nullptr) << "no X-Plane window titled " << name;
    return id;
}

xpsim::WindowInfo LayerTest::infoOf(std::string_view name) {
    const auto info = windows().info(windowOf(name));
    // A missing window has already failed the test in windowOf; the default value lets it run on.
    return info.value_or(xpsim::WindowInfo{});
}

std::vector<std::string> LayerTest::logLines(std::string_view containing) const {
    return selvara_test::LinesContaining(sim().log(), containing);
}

std::filesystem::path LayerTest::libraryFolder() const { return root_->pluginFolder("UiTest") / "lin_x64"; }

PixelPoint ToPixel(const xpsim::Display& display, int globalX, int globalY) {
    const xpsim::Box desktop = display.desktopOS();
    // The pixel right of and below the global point.
    return {display.toOS(globalX) - desktop.left, desktop.top - display.toOS(globalY)};
}

// Rounds to nearest: 0.176 gives 44.88, so 45.
int Channel(float value) { return static_cast<int>(std::lround(value * 255.0f)); }

// Alpha is not compared. The tolerance is inclusive: 45 with 2 accepts 43 to 47.
bool Near(xpsim::Pixel p, float r, float g, float b, int tolerance) {
    return std::abs(p.r - Channel(r)) <= tolerance && std::abs(p.g - Channel(g)) <= tolerance &&
           std::abs(p.b - Channel(b)) <= tolerance;
}

}  // namespace ui_test
