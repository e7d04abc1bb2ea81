// XPLMUtilities.h apart from commands: paths, the log and versions.
#include "Simulator.h"

#include "XPLMUtilities.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Answers plug-ins' calls for paths, log output and versions. Paths come from the shared Simulator
// and leave through CopyPath, log text goes to it, and the version numbers are set here. Null
// pointers from the plug-in are ignored.
xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

// Native paths, as X-Plane hands them out with XPLM_USE_NATIVE_PATHS: '\\' on Windows.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr char kSeparatorText[] = {kSeparator, '\0'};

// X-Plane's path buffers are 512 bytes.
void CopyPath(char* out, const std::string& path) {
    if (out == nullptr) return;
    // At most 511 bytes, so the terminator still fits in byte 512; a 600-byte path is cut
    // silently.
    const std::size_t n = std::min<std::size_t>(path.size(), 511);
    std::memcpy(out, path.data(), n);
    out[n] = '\0';
}

}  // namespace

XPLM_API void XPLMGetSystemPath(char* outSystemPath) {
    std::string root = Sim().root().string();
    // Callers may append a name directly, so the root ends in a separator even when it had none.
    if (root.empty() || root.back() != kSeparator) root += kSeparator;
    CopyPath(outSystemPath, root);
}

XPLM_API void XPLMGetPrefsPath(char* outPrefsPath) { CopyPath(outPrefsPath, Sim().prefsPath().string()); }

XPLM_API const char* XPLMGetDirectorySeparator(void) { return kSeparatorText; }

XPLM_API char* XPLMExtractFileAndPath(char* inFullPath) {
    if (inFullPath == nullptr) return nullptr;
    // Splits the caller's buffer in place: with '/' as separator, "data/nav.dat" becomes "data"
    // and the result points at "nav.dat" in the same buffer.
    char* separator = std::strrchr(inFullPath, kSeparator);
    if (separator == nullptr) return inFullPath;
    *separator = '\0';
    return separator + 1;
}

XPLM_API void XPLMDebugString(const char* inString) {
    if (inString != nullptr) Sim().debugString(inString);
}

XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID) {
    if (outXPlaneVersion != nullptr) *outXPlaneVersion = 12100;
    if (outXPLMVersion != nullptr) *outXPLMVersion = kXPLM_Version;
    if (outHostID != nullptr) *outHostID = xplm_Host_XPlane;
}
