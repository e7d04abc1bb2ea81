#pragma once
// Where the plug-in lives: the path of its library as X-Plane reports it, and the plug-in
// folder, the parent of the platform folder that holds the library.
#include <string>
#include <string_view>

// The path of this plug-in's library; empty when X-Plane reports none.
std::string PluginLibraryPath();

// The plug-in folder of a library path, with its trailing separator: the file name and
// then the platform folder's name are cut off. Empty when the path has fewer than two
// separators.
std::string PluginFolderOf(std::string_view libraryPath, std::string_view separator);

// PluginFolderOf the library path, with X-Plane's directory separator.
std::string PluginFolder();
