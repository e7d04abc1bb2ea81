// One .xpl, loaded as X-Plane loads plug-ins: on Linux dlopen with RTLD_NOW | RTLD_LOCAL,
// the XPLM* functions resolving against this executable; on Windows LoadLibrary, the
// XPLM* functions imported from XPLM_64.dll.
#pragma once

#include "xplm/Plugins.h"

#include <filesystem>

namespace xpsim {

// The folder of a plug-in's own folder that holds this platform's .xpl: "lin_x64", "win_x64".
extern const char* const kPluginPlatformFolder;

class PluginLibrary {
public:
    // Throws std::runtime_error when the file does not load or lacks an entry point.
    explicit PluginLibrary(const std::filesystem::path& file);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::filesystem::path& path() const { return path_; }  // absolute
    const PluginEntryPoints& entryPoints() const { return entry_; }

private:
    std::filesystem::path path_;
    void* handle_ = nullptr;
    PluginEntryPoints entry_;
};

}  // namespace xpsim
