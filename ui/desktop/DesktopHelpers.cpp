// The desktop helpers' common code: worker threads, the two picker slots and the hand-over
// of a picked path. The desktop work itself is the platform's (DesktopPlatform.h). Plain
// C++ only, so it builds for every platform.
#include "DesktopHelpers.h"

#include "DesktopPlatform.h"

#include "log/Log.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// One per kind of picker. busy is the main thread's "a picker runs" flag, cleared by the
// worker when it ends; result and ready are read and written only under PickerMutex.
struct PickerSlot {
    std::atomic<bool> busy{false};
    std::string result;
    bool ready = false;
};

PickerSlot FolderPickerSlot;
PickerSlot FilePickerSlot;
std::mutex PickerMutex;

// A root keeps its one '/': "/" on POSIX and "C:/" on Windows ("C:" alone would name the
// drive's current folder, not its root).
bool IsRoot(const std::string& path)
{
    return path == "/" || (path.size() == 3 && path[1] == ':' && path[2] == '/');
}

void TrimTrailingSlashes(std::string& path)
{
    while (path.size() > 1 && path.back() == '/' && !IsRoot(path)) path.pop_back();
}

void OpenURLWorker(const std::string& url) noexcept
{
    try {
        DesktopPlatform::OpenURLThreadMain(url);
    } catch (...) {
        // Nothing opens; the worker must not take the process down with it.
    }
}

// The result is stored before busy is cleared, so once the main thread sees busy false a
// path the worker found is already waiting.
void PickerThreadMain(PickerSlot& slot, bool folder, const std::string& startFolder,
                      const std::string& extension) noexcept
{
    try {
        std::string path = DesktopPlatform::RunPickerDialog(folder, startFolder, extension);
        TrimTrailingSlashes(path);
        if (!path.empty()) {
            const std::lock_guard<std::mutex> lock(PickerMutex);
            slot.result = std::move(path);
            slot.ready = true;
        }
    } catch (...) {
        // A dialog that failed is a dialog that picked nothing.
    }
    slot.busy.exchange(false);
}

void StartPicker(PickerSlot& slot, bool folder, const std::string& startFolder, const std::string& extension)
{
    if (slot.busy.exchange(true)) return;
    try {
        std::thread(PickerThreadMain, std::ref(slot), folder, startFolder, extension).detach();
    } catch (const std::exception& error) {
        slot.busy.exchange(false);
        LogWarn(std::string("Could not start the picker: ") + error.what());
    }
}

bool TakePick(PickerSlot& slot, std::string& path)
{
    const std::lock_guard<std::mutex> lock(PickerMutex);
    if (!slot.ready) return false;
    path = slot.result;
    slot.ready = false;
    return true;
}

}  // namespace

void OpenURL(const std::string& url)
{
    try {
        std::thread(OpenURLWorker, url).detach();
    } catch (const std::exception& error) {
        LogWarn(std::string("Could not open ") + url + ": " + error.what());
    }
}

void PickFolder(const std::string& startFolder) { StartPicker(FolderPickerSlot, true, startFolder, {}); }

void PickFile(const std::string& startFolder, const std::string& extension)
{
    StartPicker(FilePickerSlot, false, startFolder, extension);
}

bool TakeFolderPick(std::string& path) { return TakePick(FolderPickerSlot, path); }
bool TakeFilePick(std::string& path) { return TakePick(FilePickerSlot, path); }

bool IsFolderPickerBusy() { return FolderPickerSlot.busy.load(); }
bool IsFilePickerBusy() { return FilePickerSlot.busy.load(); }
