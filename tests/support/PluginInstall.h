#pragma once
// Installing a plug-in into an X-Plane folder as X-Plane expects it:
// Resources/plugins/<name>/lin_x64/<name>.xpl, its fonts, its Resources and CSL folders.
#include <filesystem>
#include <optional>
#include <string>

namespace selvara_test {

// The build's Selvara.xpl and the kit's folders; empty when the build has none.
std::filesystem::path BuiltPluginPath();
std::optional<std::filesystem::path> KitResourceFolder();
std::optional<std::filesystem::path> KitTestCslFolder();

struct PluginInstall {
    std::filesystem::path library = BuiltPluginPath();
    std::string name = "Selvara";
    // fonts/open-sans/OpenSans-Regular.ttf, OpenSans-Bold.ttf, fonts/droid-sans-mono/DroidSansMono.ttf
    bool fonts = true;
    // Copied to <plug-in folder>/Resources and <plug-in folder>/CSL.
    std::optional<std::filesystem::path> resourceFolder;
    std::optional<std::filesystem::path> cslFolder;
};

// Returns the plug-in folder. Throws when a file to install is missing.
std::filesystem::path InstallPlugin(const std::filesystem::path& xplaneRoot, const PluginInstall& install = {});
// Only the fonts, into a plug-in folder, for a test that links the plug-in in.
void InstallFonts(const std::filesystem::path& pluginFolder);

}  // namespace selvara_test
