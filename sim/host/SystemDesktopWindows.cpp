#include "SystemDesktop.h"

#include "xplm/Simulator.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace xpsim {
namespace {

struct NamedCursor {
    LPCSTR id;
    const char* name;
};
const std::array<NamedCursor, 11> kCursors{{{IDC_ARROW, "IDC_ARROW"},
                                                 {IDC_IBEAM, "IDC_IBEAM"},
                                                 {IDC_SIZEALL, "IDC_SIZEALL"},
                                                 {IDC_SIZENS, "IDC_SIZENS"},
                                                 {IDC_SIZEWE, "IDC_SIZEWE"},
                                                 {IDC_SIZENESW, "IDC_SIZENESW"},
                                                 {IDC_SIZENWSE, "IDC_SIZENWSE"},
                                                 {IDC_HAND, "IDC_HAND"},
                                                 {IDC_NO, "IDC_NO"},
                                                 {IDC_WAIT, "IDC_WAIT"},
                                                 {IDC_APPSTARTING, "IDC_APPSTARTING"}}};

// The system cursor's resource name; "none" when hidden, "another" for a cursor of a
// plug-in's own making.
std::string CursorName(HCURSOR cursor) {
    if (cursor == nullptr) return "none";
    for (const NamedCursor& named : kCursors)
        if (LoadCursorA(nullptr, named.id) == cursor) return named.name;
    return "another";
}

std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

// The clipboard's Unicode text, or nothing when it holds none or cannot be opened.
std::string ClipboardText() {
    if (OpenClipboard(nullptr) == FALSE) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// One log line: control characters shown as '?', at most 200 characters.
std::string LogText(std::string text) {
    constexpr std::size_t kShown = 200;
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return text;
}

}  // namespace

SystemDesktop::SystemDesktop(Simulator& sim) : sim_(sim), clipboardSequence_(GetClipboardSequenceNumber()) {}
SystemDesktop::~SystemDesktop() = default;

void SystemDesktop::beforeFrame() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void SystemDesktop::afterCallbacks() {
    const XPLMCursorStatus status = sim_.windows().cursorStatus();
    const bool custom = status == xplm_CursorCustom;
    // X-Plane's own: its arrow, or none where the window hides it.
    if (!custom) SetCursor(status == xplm_CursorHidden ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
    HCURSOR cursor = GetCursor();
    if (!cursorKnown_ || cursor != cursor_ || custom != customCursor_) {
        sim_.logLine("system cursor: " + CursorName(cursor) +
                     (custom ? " (set by the window under the mouse)" : " (X-Plane's own)"));
        cursor_ = cursor;
        customCursor_ = custom;
        cursorKnown_ = true;
    }

    const DWORD sequence = GetClipboardSequenceNumber();
    if (sequence == clipboardSequence_) return;
    clipboardSequence_ = sequence;
    sim_.logLine("system clipboard: " + LogText(ClipboardText()));
}

void SystemDesktop::setClipboard(const std::string& text) {
    const std::wstring wide = Wide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (OpenClipboard(nullptr) == FALSE) throw std::invalid_argument("clipboard: the clipboard cannot be opened");
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* into = block != nullptr ? GlobalLock(block) : nullptr;
    bool placed = false;
    if (into != nullptr) {
        std::memcpy(into, wide.c_str(), bytes);
        GlobalUnlock(block);
        placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!placed && block != nullptr) GlobalFree(block);
    CloseClipboard();
    if (!placed) throw std::invalid_argument("clipboard: the text could not be put on the clipboard");
}

}  // namespace xpsim
