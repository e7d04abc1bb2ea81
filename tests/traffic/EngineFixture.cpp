/*
 * Runs the engine inside the test process on the simulator's frames. The first call of engine()
 * builds and initialises it and hangs its update on a flight loop, so running frames is what
 * drives it. Tests start the kit through the engine, or alone with startBareKit, whose flag tells
 * TearDown to clean it up. Teardown runs backwards: engine, bare kit, logging, then the base
 * fixture.
 */
#include "EngineFixture.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "PluginIdentity.h"
#include "XPLMProcessing.h"
#include "XPMPMultiplayer.h"
#include "log/Log.h"
#include "support/PluginInstall.h"

namespace fs = std::filesystem;

namespace {

void CopyFolder(const fs::path& from, const fs::path& to)
{
    if (!fs::is_directory(from)) throw std::runtime_error("missing folder: " + from.string());
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

void EngineTest::SetUp()
{
    InProcessTest::SetUp();
    InitLogging(kPluginName);
}

void EngineTest::TearDown()
{
    stopEngine();
    if (bareKit_) XPMPMultiplayerCleanup();
    ShutdownLogging();
    InProcessTest::TearDown();
}

TCASTraffic& EngineTest::engine()
{
    if (!engine_) {
        engine_ = std::make_unique<TCASTraffic>();
        engine_->init();
        XPLMCreateFlightLoop_t params{};
        params.structSize = sizeof(params);
        params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
        params.callbackFunc = &EngineTest::UpdateLoop;
        params.refcon = engine_.get();
        flightLoop_ = XPLMCreateFlightLoop(&params);
        XPLMScheduleFlightLoop(flightLoop_, -1.0f, 1);
    }
    return *engine_;
}

void EngineTest::stopEngine()
{
    if (!engine_) return;
    // The loop goes first, because it holds a raw pointer to the engine that is destroyed below.
    if (flightLoop_) XPLMDestroyFlightLoop(flightLoop_);
    flightLoop_ = nullptr;
    engine_->shutdown();
    engine_->destroyDataRefs();
    engine_.reset();
}

void EngineTest::installKitResources()
{
    CopyFolder(selvara_test::KitResourceFolder().value(), resourceFolder());
}

void EngineTest::startKit()
{
    installKitResources();
    engine().initXPMP2(resourceFolder().string());
}

void EngineTest::startBareKit()
{
    installKitResources();
    InstallTestCsl(pluginFolder() / "CSL");
    // Set before the asserts, so that TearDown cleans up even after a failed start.
    bareKit_ = true;
    ASSERT_STREQ(XPMPMultiplayerInit(kPluginName, resourceFolder().string().c_str(), nullptr, "A320", nullptr), "");
    ASSERT_STREQ(XPMPLoadCSLPackage((pluginFolder() / "CSL").string().c_str()), "");
}

void EngineTest::InstallTestCsl(const fs::path& folder)
{
    CopyFolder(selvara_test::KitTestCslFolder().value(), folder);
}

void EngineTest::runFrames(int count)
{
    sim().runFrames(count);
}

void EngineTest::runSeconds(double seconds)
{
    // Adding 0.5 rounds to the nearest frame: 10.5 s at 60 frames a second gives 630.
    runFrames(static_cast<int>(seconds * sim().clock().frameRate() + 0.5));
}

float EngineTest::UpdateLoop(float, float, int, void* engine)
{
    static_cast<TCASTraffic*>(engine)->update();
    // A negative interval counts frames, so -1 asks for the next one.
    return -1.0f;
}
