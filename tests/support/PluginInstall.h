#pragma once
// Installing a plug-in into an X-Plane folder as X-Plane expects it:
// Resources/plugins/<name>/lin_x64/<name>.xpl, its fonts, its Resources and CSL folders.
#include "support/XpsimRun.h"

#include <filesystem>
#include <optional>
#include <string>

namespace selvara_test {

// The build's Selvara.xpl and the kit's folders; empty when the build has none.
std::filesystem::path BuiltPluginPath(Build build = Build::Linux);
std::optional<std::filesystem::path> KitResourceFolder();
std::optional<std::filesystem::path> KitTestCslFolder();

struct PluginInstall {
    std::filesystem::path library = BuiltPluginPath();
    std::string name = "Selvara";
    std::string platformFolder = "lin_x64";  // "win_x64" for the Windows plug-in
    // fonts/open-sans/OpenSans-Regular.ttf, OpenSans-Bold.ttf, fonts/droid-sans-mono/DroidSansMono.ttf
    bool fonts = true;
    // Copied to <plug-in folder>/Resources and <plug-in folder>/CSL.
    std::optional<std::filesystem::path> resourceFolder;
    std::optional<std::filesystem::path> cslFolder;
};

// The build's own plug-in with the kit's resources and the test CSL package, as the
// end-to-end runs install it.
PluginInstall BuiltPluginInstall(Build build);

// Returns the plug-in folder. Throws when a file to install is missing.
std::filesystem::path InstallPlugin(const std::filesystem::path& xplaneRoot, const PluginInstall& install = {});
// Only the fonts, into a plug-in folder, for a test that links the plug-in in.
void InstallFonts(const std::filesystem::path& pluginFolder);

}  // namespace selvara_test
