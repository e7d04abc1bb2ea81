/*
 * Copies a plug-in and its accompanying files into the folder layout of an X-Plane root. Where the
 * built files lie comes from macros set by the build; a macro that is not defined turns into an
 * empty path or an empty optional. BuiltPluginInstall gathers these into a description, and
 * InstallPlugin carries such a description out.
 */
#include "PluginInstall.h"

#include <stdexcept>

namespace selvara_test {

namespace fs = std::filesystem;

namespace {

// An empty path is no regular file, so a plug-in the build does not have ends in this exception.
void CopyFileInto(const fs::path& from, const fs::path& to)
{
    if (!fs::is_regular_file(from))
        throw std::runtime_error("missing file to install: " + from.string());
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Merges into a folder that is already there: files of the same name are replaced, others stay.
void CopyFolderInto(const fs::path& from, const fs::path& to)
{
    if (!fs::is_directory(from))
        throw std::runtime_error("missing folder to install: " + from.string());
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

fs::path BuiltPluginPath(Build build)
{
    // This branch returns either way, so a Windows request never falls through to the Linux
    // plug-in.
    if (build == Build::Windows) {
#ifdef SELVARA_WINDOWS_PLUGIN
        return SELVARA_WINDOWS_PLUGIN;
#else
        return {};
#endif
    }
#ifdef SELVARA_BUILT_PLUGIN
    return SELVARA_BUILT_PLUGIN;
#else
    return {};
#endif
}

std::optional<fs::path> KitResourceFolder()
{
#ifdef SELVARA_XPMP2_RESOURCE_DIR
    return fs::path(SELVARA_XPMP2_RESOURCE_DIR);
#else
    return std::nullopt;
#endif
}

std::optional<fs::path> KitTestCslFolder()
{
#ifdef SELVARA_XPMP2_TEST_CSL_DIR
    return fs::path(SELVARA_XPMP2_TEST_CSL_DIR);
#else
    return std::nullopt;
#endif
}

PluginInstall BuiltPluginInstall(Build build)
{
    PluginInstall install;
    install.library = BuiltPluginPath(build);
    // Has to match the library chosen above, as InstallPlugin does not compare the two.
    install.platformFolder = build == Build::Windows ? "win_x64" : "lin_x64";
    install.resourceFolder = KitResourceFolder();
    install.cslFolder = KitTestCslFolder();
    return install;
}

void InstallFonts(const fs::path& pluginFolder)
{
    CopyFileInto(SELVARA_FONT_OPEN_SANS_REGULAR, pluginFolder / "fonts" / "open-sans" / "OpenSans-Regular.ttf");
    CopyFileInto(SELVARA_FONT_OPEN_SANS_BOLD, pluginFolder / "fonts" / "open-sans" / "OpenSans-Bold.ttf");
    CopyFileInto(SELVARA_FONT_MONO, pluginFolder / "fonts" / "droid-sans-mono" / "DroidSansMono.ttf");
}

fs::path InstallPlugin(const fs::path& xplaneRoot, const PluginInstall& install)
{
    const fs::path folder = xplaneRoot / "Resources" / "plugins" / install.name;
    // The file is named after the install, whatever the library is called: with the default name
    // it becomes lin_x64/Selvara.xpl.
    CopyFileInto(install.library, folder / install.platformFolder / (install.name + ".xpl"));
    if (install.fonts)
        InstallFonts(folder);
    // An empty optional skips the copy, while a folder that is set but missing throws.
    if (install.resourceFolder)
        CopyFolderInto(*install.resourceFolder, folder / "Resources");
    if (install.cslFolder)
        CopyFolderInto(*install.cslFolder, folder / "CSL");
    return folder;
}

}  // namespace selvara_test
