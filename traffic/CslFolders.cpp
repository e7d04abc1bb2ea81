// The CSL model folders: starting the kit, the ordered list of folders we search, loading them
// into the kit, and the rescan on request.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <spdlog/spdlog.h>

#include "CslPaths.h"
#include "KitText.h"
#include "PluginIdentity.h"
#include "TCASTraffic.h"
#include "XPLMUtilities.h"
#include "XPMPMultiplayer.h"
#include "log/LogText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultIcaoType = "A320";
// The SDK asks for a buffer of at least 512 characters.
constexpr std::size_t kSystemPathSize = 512;

// The CSL folders other traffic plug-ins install, below X-Plane's plug-ins folder.
constexpr const char* kSharedCslFolders[] = {
    "/IVAO_CSL",
    "/xPilot/Resources/CSL",
    "/LiveTraffic/Resources/CSL",
    "/LiveTraffic/Resources/ShippedCSL",
};

// With the error code, a path that is missing or cannot be read counts as no directory instead of
// throwing.
bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string SystemFolder()
{
    char buffer[kSystemPathSize] = {};
    XPLMGetSystemPath(buffer);
    buffer[kSystemPathSize - 1] = '\0';
    return buffer;
}

}  // namespace

// With the system folder /xp, /xp/Resources/CSL becomes Resources/CSL and /data/CSL becomes
// ../data/CSL. The relative path is empty when the two have different roots, such as two Windows
// drives; the folder then goes out as it came.
std::string KitRelativePath(const std::string& folder, const std::string& systemFolder)
{
    std::error_code folderError, systemError;
    const fs::path canonicalFolder = fs::weakly_canonical(folder, folderError);
    const fs::path canonicalSystem = fs::weakly_canonical(systemFolder, systemError);
    if (folderError || systemError) return folder;
    const fs::path relative = canonicalFolder.lexically_relative(canonicalSystem);
    return relative.empty() ? folder : relative.string();
}

// When the kit fails to start, this returns before any folder is set or scanned. Otherwise both
// base folders must be set before the scan, because cslSearchFolders() builds its candidates from
// them.
void TCASTraffic::initXPMP2(const std::string& resourceFolder)
{
    const std::string error =
        KitText(XPMPMultiplayerInit(kPluginName, resourceFolder.c_str(), nullptr, kDefaultIcaoType, nullptr));
    if (!error.empty()) {
        spdlog::warn("TCASTraffic: XPMP2 initialization failed, intruders will not be rendered: {}", error);
        return;
    }
    pluginsFolder = NormalFolder(resourceFolder + "/../..");
    ownFolder = NormalFolder(resourceFolder + "/..");
    scanCslFolders(false);
    if (XPMPGetNumberOfInstalledModels() < 1) {
        spdlog::warn("TCASTraffic: no CSL models found -- install some into {} to see intruders rendered",
                     ClipForLog(cslPath));
    }
}

// The order is the loading order: the custom folder, our own, then the shared ones. Folders that
// do not exist are dropped, and one that appears twice keeps its first place.
std::vector<std::string> TCASTraffic::cslSearchFolders() const
{
    std::vector<std::string> candidates;
    if (cslCustomPathRef) {
        const std::string custom = cslCustomPathRef->get();
        // Listed in the one normal form, in which the window looks for it.
        if (!custom.empty()) candidates.push_back(NormalFolder(custom));
    }
    if (!ownFolder.empty()) candidates.push_back(ownFolder + "/CSL");
    if (!pluginsFolder.empty()) {
        for (const char* shared : kSharedCslFolders) candidates.push_back(pluginsFolder + shared);
    }

    std::vector<std::string> folders;
    for (const std::string& candidate : candidates) {
        if (!IsDirectory(candidate)) continue;
        if (std::find(folders.begin(), folders.end(), candidate) != folders.end()) continue;
        folders.push_back(candidate);
    }
    return folders;
}

void TCASTraffic::scanCslFolders(bool onRequest)
{
    const auto log = [&](spdlog::level::level_enum level, std::string text) {
        // Passing a finished string view keeps the logger from reading the text as a format
        // string, so braces in a folder name do no harm.
        if (onRequest) requestLog.write(RequestLog::Topic::Rescan, -1, level, std::move(text));
        else spdlog::default_logger_raw()->log(level, spdlog::string_view_t(text.data(), text.size()));
    };
    // Remembers the setting this scan was made with, even if that folder does not exist and is not
    // searched.
    scannedCustomCslFolder = cslCustomPathRef ? NormalFolder(cslCustomPathRef->get()) : std::string();
    const std::vector<std::string> folders = cslSearchFolders();
    const std::string systemFolder = SystemFolder();
    std::string joined;
    for (const std::string& folder : folders) {
        if (!joined.empty()) joined += '\n';
        joined += folder;

        // An error of one folder is only logged: the folder stays in the list and the next ones
        // are still loaded.
        const std::string error = KitText(XPMPLoadCSLPackage(KitRelativePath(folder, systemFolder).c_str()));
        if (!error.empty()) {
            log(spdlog::level::warn,
                fmt::format("TCASTraffic: CSL folder {} reported: {}", ClipForLog(folder), ClipForLog(error)));
        } else {
            log(spdlog::level::info, fmt::format("TCASTraffic: scanned CSL folder {}", ClipForLog(folder)));
        }
    }
    if (folders.empty()) {
        // Nothing found: name the usual place, so the user knows where to install models.
        joined = pluginsFolder.empty() ? std::string() : pluginsFolder + kSharedCslFolders[0];
    }
    // One folder per line, in search order, or the single suggested folder when none was found.
    cslPath = joined;
}

void TCASTraffic::rescanCsl()
{
    // The kit reports only a total, so the new models are the difference: 40 before and 43 after
    // are logged as 43 installed, 3 new.
    const int before = XPMPGetNumberOfInstalledModels();
    scanCslFolders(true);
    const int after = XPMPGetNumberOfInstalledModels();
    requestLog.info(RequestLog::Topic::Rescan, -1, "TCASTraffic: CSL rescan complete -- {} model(s) installed ({} new)",
                    after, after - before);
}
