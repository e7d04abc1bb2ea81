/*
 * Translates X-Plane virtual key codes to ImGui keys with one array lookup. MakeTable fills a
 * 256-entry table at compile time, key by key or in runs through MapRange, and
 * ImGuiKeyForVirtualKey reads from it. Nothing changes the table afterwards, so a lookup needs no
 * set-up call.
 */
#include "KeyTable.h"

#include "XPLMDefs.h"

#include <array>

namespace XPlaneImGui {

namespace {

using Table = std::array<ImGuiKey, 256>;

// Both ends are included. It works only where the codes and the ImGui keys both run upward without
// gaps in the same order.
constexpr void MapRange(Table& table, int firstCode, int lastCode, ImGuiKey firstKey) {
    for (int code = firstCode; code <= lastCode; ++code) {
        table[static_cast<std::size_t>(code)] = static_cast<ImGuiKey>(firstKey + (code - firstCode));
    }
}

constexpr Table MakeTable() {
    Table t{};
    // Codes not set below stay at ImGuiKey_None, which OnKey takes as unrecognized.
    t.fill(ImGuiKey_None);
    const auto set = [&t](int code, ImGuiKey key) { t[static_cast<std::size_t>(code)] = key; };
    set(XPLM_VK_BACK, ImGuiKey_Backspace);
    set(XPLM_VK_TAB, ImGuiKey_Tab);
    set(XPLM_VK_RETURN, ImGuiKey_Enter);
    set(XPLM_VK_ESCAPE, ImGuiKey_Escape);
    set(XPLM_VK_SPACE, ImGuiKey_Space);
    set(XPLM_VK_PRIOR, ImGuiKey_PageUp);
    set(XPLM_VK_NEXT, ImGuiKey_PageDown);
    set(XPLM_VK_END, ImGuiKey_End);
    set(XPLM_VK_HOME, ImGuiKey_Home);
    set(XPLM_VK_LEFT, ImGuiKey_LeftArrow);
    set(XPLM_VK_UP, ImGuiKey_UpArrow);
    set(XPLM_VK_RIGHT, ImGuiKey_RightArrow);
    set(XPLM_VK_DOWN, ImGuiKey_DownArrow);
    set(XPLM_VK_INSERT, ImGuiKey_Insert);
    set(XPLM_VK_DELETE, ImGuiKey_Delete);
    // XPLM_VK_3 is 3 past the first code, so it gets ImGuiKey_0 + 3, which is ImGuiKey_3.
    MapRange(t, XPLM_VK_0, XPLM_VK_9, ImGuiKey_0);
    MapRange(t, XPLM_VK_A, XPLM_VK_Z, ImGuiKey_A);
    MapRange(t, XPLM_VK_NUMPAD0, XPLM_VK_NUMPAD9, ImGuiKey_Keypad0);
    set(XPLM_VK_MULTIPLY, ImGuiKey_KeypadMultiply);
    set(XPLM_VK_ADD, ImGuiKey_KeypadAdd);
    set(XPLM_VK_SUBTRACT, ImGuiKey_KeypadSubtract);
    set(XPLM_VK_DECIMAL, ImGuiKey_KeypadDecimal);
    set(XPLM_VK_DIVIDE, ImGuiKey_KeypadDivide);
    MapRange(t, XPLM_VK_F1, XPLM_VK_F24, ImGuiKey_F1);
    set(XPLM_VK_EQUAL, ImGuiKey_Equal);
    set(XPLM_VK_MINUS, ImGuiKey_Minus);
    set(XPLM_VK_RBRACE, ImGuiKey_RightBracket);
    set(XPLM_VK_LBRACE, ImGuiKey_LeftBracket);
    set(XPLM_VK_QUOTE, ImGuiKey_Apostrophe);
    set(XPLM_VK_SEMICOLON, ImGuiKey_Semicolon);
    set(XPLM_VK_BACKSLASH, ImGuiKey_Backslash);
    set(XPLM_VK_COMMA, ImGuiKey_Comma);
    set(XPLM_VK_SLASH, ImGuiKey_Slash);
    set(XPLM_VK_PERIOD, ImGuiKey_Period);
    set(XPLM_VK_BACKQUOTE, ImGuiKey_GraveAccent);
    set(XPLM_VK_ENTER, ImGuiKey_KeypadEnter);
    set(XPLM_VK_NUMPAD_ENT, ImGuiKey_KeypadEnter);
    set(XPLM_VK_NUMPAD_EQ, ImGuiKey_KeypadEqual);
    return t;
}

// Being constexpr, a code outside the table stops the build instead of writing past its end.
constexpr Table kKeys = MakeTable();

}  // namespace

// An unsigned char cannot exceed 255, so the index needs no check; a signed char must be converted
// first, as OnKey does.
ImGuiKey ImGuiKeyForVirtualKey(unsigned char virtualKey) { return kKeys[virtualKey]; }

}  // namespace XPlaneImGui
