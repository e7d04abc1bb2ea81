#pragma once
// The engine in process against the stand-in simulator, as the plug-in Selvara, with its
// logging going to the simulator's log and an optional kit with our test CSL package.
#include <filesystem>
#include <memory>
#include <string>

#include "TCASTraffic.h"
#include "plugin/InProcessTest.h"

class EngineTest : public InProcessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Built and initialised on first use; stopped as the plug-in stops it.
    TCASTraffic& engine();
    // Copies the kit's resources into the plug-in folder and starts the kit there.
    void startKit();
    // The kit's resources under <plug-in folder>/Resources; startKit does it too.
    void installKitResources();
    // The kit alone, without an engine, with our test CSL package in <plug-in folder>/CSL.
    void startBareKit();
    // A CSL package (our test package) in the folder.
    static void InstallTestCsl(const std::filesystem::path& folder);

    // Simulator frames; the engine's update runs in a flight loop of the plug-in.
    void runFrames(int count);
    void runSeconds(double seconds);
    void stopEngine();

    std::filesystem::path resourceFolder() const { return pluginFolder() / "Resources"; }

private:
    static float UpdateLoop(float, float, int, void* engine);

    std::unique_ptr<TCASTraffic> engine_;
    void* flightLoop_ = nullptr;
    bool bareKit_ = false;
};
