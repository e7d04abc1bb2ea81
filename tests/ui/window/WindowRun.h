// The status window end to end: the real Selvara.xpl in a temporary X-Plane folder, run by
// xpsim with a scenario of menu, command, mouse and key actions, and what the run left (trace,
// Log.txt, screenshots); the Linux build's, or the Windows build's under Wine. Places on
// screen are screenshot pixels of the 1920x1080 desktop at scale 1, with the window at its
// first-use place.
#pragma once

#include "PluginInstall.h"
#include "TempXPlaneRoot.h"
#include "encounters/TracedRun.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace window_test {

// A place on the screenshot, x right and y down from its top-left pixel.
struct Spot {
    int x;
    int y;
};

// The same place in the scenario's global units (y counted up from the bottom).
std::string Global(Spot spot);
// As a user clicks: the mouse gets there a tenth of a second before it presses.
std::string Click(double t, Spot spot);
// As a user double-clicks: the mouse gets there, then two clicks three frames apart.
std::string DoubleClick(double t, Spot spot);
// As a user drags: hover, then press at `from`, move to `to` in even steps, release.
std::string Drag(double t, Spot from, Spot to);

// Runs of one build in an X-Plane folder of their own; a Windows run goes to the given Wine
// place (its prefix and display).
class WindowRunner {
public:
    explicit WindowRunner(const std::string& tag = "window-e2e", selvara_test::Build build = selvara_test::Build::Linux,
                          const selvara_test::WinePlace* wine = nullptr);

    void install(bool withModels = true);
    // The run must end with exit status 0 (checked); its trace holds the datarefs named.
    encounter_test::TracedRun run(double seconds, const std::string& scenario, const std::vector<std::string>& traced,
                                  std::vector<std::string> args = {}, bool withRival = false);
    std::filesystem::path shot(const std::string& name) const { return root_.path() / name; }
    // The runs from now on as the unprivileged user, through this command (Privileges.h);
    // the X-Plane folder is handed to that user before each run.
    void runAs(std::vector<std::string> command) { runAs_ = std::move(command); }

protected:
    selvara_test::TempXPlaneRoot root_;
    selvara_test::Build build_;
    const selvara_test::WinePlace* wine_;
    std::filesystem::path pluginFolder_;
    std::vector<std::string> runAs_;
};

class WindowRunTest : public ::testing::Test, protected WindowRunner {};

// Pixels in the box whose colour is near the window's warning red (0.9, 0.3, 0.3).
int WarningRedPixels(const xpsim::Image& image, int left, int top, int right, int bottom);

}  // namespace window_test
