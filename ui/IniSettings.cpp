// ImGui's window layout file ("imgui.ini" beside the plug-in library). ImGui would open it
// itself, in whatever form it takes: a FIFO there would block the first frame until someone
// wrote to it, and its saves truncate the file before they write it.
#include "LayerState.h"

#include "file/FileReplace.h"
#include "file/RegularFile.h"
#include "log/Log.h"

#include "imgui.h"

#include <filesystem>
#include <system_error>

namespace XPlaneImGui {

namespace {

// A layout of a few windows is a kilobyte or two.
constexpr std::size_t kMaxIniBytes = 1024 * 1024;

std::string& StoredIniPath() {
    static std::string path;
    return path;
}

}  // namespace

void LoadIniSettings(const std::string& pathOfThisStart) {
    // The layout stays where the process's first start kept it, unless that folder has gone
    // (the plug-in was moved or removed since): then it is kept beside this start's library.
    std::error_code error;
    const std::filesystem::path kept(StoredIniPath());
    if (kept.empty() || !std::filesystem::is_directory(kept.parent_path(), error)) StoredIniPath() = pathOfThisStart;
    const std::string& path = StoredIniPath();
    auto& state = State();
    state.iniSaveWarned = false;
    const FileReadResult file = ReadRegularFile(path, kMaxIniBytes);
    state.iniKept = file.ok() || file.status == FileReadResult::Status::Absent;
    if (!state.iniKept) {
        LogWarn("ImGui settings " + path + " not read (" + file.error + "); window positions are not kept");
    }
    // Marks the settings loaded even when empty, so that ImGui never reads the file itself.
    ImGui::LoadIniSettingsFromMemory(file.text.c_str(), file.text.size());
}

void SaveIniSettingsWhenWanted() {
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantSaveIniSettings) return;
    io.WantSaveIniSettings = false;
    SaveIniSettings();
}

void SaveIniSettings() {
    auto& state = State();
    if (!state.iniKept || ImGui::GetCurrentContext() == nullptr) return;
    const std::string& path = StoredIniPath();
    std::size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    const FileReplaceResult result = ReplaceFileContents(path, std::string_view(text, size));
    if (result.ok() || state.iniSaveWarned) return;
    // Once per start: ImGui asks again whenever a window moves.
    state.iniSaveWarned = true;
    LogWarn("ImGui settings " + path + " not saved: " + result.error);
}

}  // namespace XPlaneImGui
