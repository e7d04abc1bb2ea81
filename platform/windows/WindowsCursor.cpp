/*
 * Translates ImGui's cursor request through a fixed table and sets the matching stock Windows
 * cursor at once.
 */
#include "WindowsCursor.h"

#include "desktop/SystemCursor.h"

namespace WindowsDesktop {

LPCSTR SystemCursorFor(ImGuiMouseCursor cursor) {
    switch (cursor) {
    case ImGuiMouseCursor_TextInput: return IDC_IBEAM;
    case ImGuiMouseCursor_ResizeAll: return IDC_SIZEALL;
    case ImGuiMouseCursor_ResizeNS: return IDC_SIZENS;
    case ImGuiMouseCursor_ResizeEW: return IDC_SIZEWE;
    case ImGuiMouseCursor_ResizeNESW: return IDC_SIZENESW;
    case ImGuiMouseCursor_ResizeNWSE: return IDC_SIZENWSE;
    case ImGuiMouseCursor_Hand: return IDC_HAND;
    case ImGuiMouseCursor_NotAllowed: return IDC_NO;
    default: return IDC_ARROW;
    }
}

}  // namespace WindowsDesktop

void ShowSystemCursor(ImGuiMouseCursor cursor) {
    // A null instance makes LoadCursorA look among the system's own cursors; those are shared, so
    // nothing is destroyed after use.
    SetCursor(LoadCursorA(nullptr, WindowsDesktop::SystemCursorFor(cursor)));
}
