/*
 * Prepares an X-Plane root with the plug-in and a minimal build folder inside it, then runs the
 * demo script on both through bash.
 */
#include "DemoRun.h"

#include <filesystem>

#include "support/PluginInstall.h"

namespace selvara_test {

RunResult RunDemo(const TempXPlaneRoot& root, const std::string& seconds, const std::string& scenario)
{
    PluginInstall install;
    install.resourceFolder = KitResourceFolder();
    install.cslFolder = KitTestCslFolder();
    InstallPlugin(root.path(), install);
    const std::filesystem::path build = root.path() / "build";
    std::filesystem::create_directories(build / "bin");
    // Throws if the link already exists, so a root serves for one call.
    std::filesystem::create_symlink(XpsimPath(), build / "bin" / "xpsim");
    const std::filesystem::path script = std::filesystem::path(SELVARA_SOURCE_DIR) / "scripts" / "demo.sh";
    // Empty strings are still passed as arguments, so the scenario keeps its position when no
    // length is given.
    return RunProgram("/bin/bash", {script.string(), build.string(), root.path().string(), seconds, scenario});
}

}  // namespace selvara_test
