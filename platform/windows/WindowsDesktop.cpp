// The Windows bodies of the desktop helpers: the shell opens web pages, the shell's folder
// dialog and the common file dialog pick paths, and the clipboard takes CF_TEXT. The ANSI
// forms of the functions are used throughout, with text of the current code page.
#include "WindowsDialogText.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/DesktopPlatform.h"

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <cstring>

namespace {

// Windows' path limit; dialog buffers are zero-filled before each use.
constexpr int kPathBuffer = MAX_PATH;

// COM for the worker thread, apartment-threaded as the shell's dialogs need, released only
// when it was initialised here.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// Opens the dialog at the start folder handed over as the reference value.
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM reference) {
    if (message == BFFM_INITIALIZED && reference != 0) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reference);
    return 0;
}

std::string PickFolderPath(const std::string& startFolder) {
    std::array<char, kPathBuffer> displayName{};
    BROWSEINFOA info;
    std::memset(&info, 0, sizeof info);
    info.pszDisplayName = displayName.data();
    info.lpszTitle = "Select a folder containing CSL model packages";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseFolderCallback;
    info.lParam = startFolder.empty() ? 0 : reinterpret_cast<LPARAM>(startFolder.c_str());
    PIDLIST_ABSOLUTE items = SHBrowseForFolderA(&info);
    if (items == nullptr) return {};  // cancelled
    std::array<char, kPathBuffer> path{};
    const bool found = SHGetPathFromIDListA(items, path.data()) != FALSE;
    CoTaskMemFree(items);
    return found ? std::string(path.data()) : std::string();
}

std::string PickFilePath(const std::string& startFolder, const std::string& extension) {
    const std::string filter = WindowsDesktop::FileDialogFilter(extension);
    std::array<char, kPathBuffer> file{};
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof dialog);
    static_assert(sizeof(OPENFILENAMEA) == 152, "the x64 layout of OPENFILENAMEA");
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return GetOpenFileNameA(&dialog) != FALSE ? std::string(file.data()) : std::string();
}

}  // namespace

namespace DesktopPlatform {

void OpenURLThreadMain(const std::string& url) {
    const ComScope com;
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string RunPickerDialog(bool folder, const std::string& startFolder, const std::string& extension) {
    const ComScope com;
    const std::string start = WindowsDesktop::ToBackslashes(startFolder);
    const std::string picked = folder ? PickFolderPath(start) : PickFilePath(start, extension);
    return WindowsDesktop::ToForwardSlashes(picked);
}

}  // namespace DesktopPlatform

int CopyToClipboard(const std::string& text) {
    if (OpenClipboard(nullptr) == FALSE) return 1;
    EmptyClipboard();
    bool placed = false;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        if (void* bytes = GlobalLock(block)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            placed = SetClipboardData(CF_TEXT, block) != nullptr;
        }
        if (!placed) GlobalFree(block);  // on success the clipboard owns the block
    }
    const bool closed = CloseClipboard() != FALSE;
    return placed && closed ? 0 : 1;
}
