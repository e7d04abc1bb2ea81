/*
 * Derives the plug-in's folder from its library path by searching backwards for two separators.
 */
#include "PluginPaths.h"

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <array>

std::string PluginLibraryPath()
{
    // X-Plane writes at most 256 bytes; the larger buffer leaves room for long paths.
    std::array<char, 512> path{};
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path.data(), nullptr, nullptr);
    path.back() = '\0';
    return path.data();
}

std::string PluginFolderOf(std::string_view libraryPath, std::string_view separator)
{
    if (separator.empty())
        return {};
    const auto fileStart = libraryPath.rfind(separator);
    // At position 0 no earlier separator can exist, and subtracting 1 below would wrap round and
    // search the whole path again.
    if (fileStart == std::string_view::npos || fileStart == 0)
        return {};
    const auto platformStart = libraryPath.rfind(separator, fileStart - 1);
    if (platformStart == std::string_view::npos)
        return {};
    // For "Foo/64/Foo.xpl" and "/", the separators found are at 6 and 3, so the first 4
    // characters, "Foo/", remain.
    return std::string(libraryPath.substr(0, platformStart + separator.size()));
}

std::string PluginFolder()
{
    const char* separator = XPLMGetDirectorySeparator();
    return PluginFolderOf(PluginLibraryPath(), separator ? separator : "/");
}
