/*
 * Brings the fixture up in stages: SetUp starts only the layer and logging, and a test then calls
 * startEngine and buildWindow itself. Work on the engine and window goes through asPlugin. Once
 * started, the engine is driven by a flight loop that holds a raw pointer to it, which ties the
 * order in stopAll to the engine's lifetime.
 */
#include "WindowFixture.h"

#include "PluginInstall.h"
#include "PluginIdentity.h"
#include "log/Log.h"

#include "XPLMProcessing.h"

#include <filesystem>
#include <stdexcept>

namespace ui_test {

namespace fs = std::filesystem;

namespace {

void CopyFolder(const std::optional<fs::path>& from, const fs::path& to)
{
    // An empty optional and a path that is not a directory both throw here, before the target is
    // created.
    if (!from || !fs::is_directory(*from)) throw std::runtime_error("the build has no kit folder for " + to.string());
    fs::create_directories(to);
    fs::copy(*from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

void WindowTest::SetUp()
{
    LayerTest::SetUp();
    startLayer();
    asPlugin([] { InitLogging(kPluginName); });
}

void WindowTest::TearDown()
{
    stopAll();
    LayerTest::TearDown();
}

void WindowTest::startEngine(bool withModels)
{
    asPlugin([&] {
        engine_ = std::make_unique<TCASTraffic>();
        engine_->init();
        const fs::path pluginFolder = libraryFolder().parent_path();
        if (withModels) {
            CopyFolder(selvara_test::KitResourceFolder(), pluginFolder / "Resources");
            CopyFolder(selvara_test::KitTestCslFolder(), pluginFolder / "CSL");
        }
        engine_->initXPMP2((pluginFolder / "Resources").string());
        XPLMCreateFlightLoop_t params{};
        params.structSize = sizeof(params);
        params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
        params.callbackFunc = &WindowTest::EngineLoop;
        params.refcon = engine_.get();
        engineLoop_ = XPLMCreateFlightLoop(&params);
        // A negative interval counts frames, so -1 asks for the next one; EngineLoop returns -1
        // too, since returning 0 would stop the calls.
        XPLMScheduleFlightLoop(engineLoop_, -1.0f, 1);
    });
}

void WindowTest::buildWindow()
{
    asPlugin([&] { window_ = std::make_unique<TCASStatusWindow>(); });
}

float WindowTest::EngineLoop(float, float, int, void* engine)
{
    static_cast<TCASTraffic*>(engine)->update();
    return -1.0f;
}

// As the plug-in stops: the layer drops the window's callback before the window goes.
void WindowTest::stopAll()
{
    stopLayer();
    asPlugin([&] {
        window_.reset();
        // Must come before engine_.reset(), because the loop's refcon is the bare engine pointer.
        if (engineLoop_) XPLMDestroyFlightLoop(engineLoop_);
        engineLoop_ = nullptr;
        if (engine_) {
            engine_->shutdown();
            engine_->destroyDataRefs();
        }
        engine_.reset();
    });
}

}  // namespace ui_test
