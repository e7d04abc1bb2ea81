// Scenario actions of the window side: the user's mouse and keyboard in global units,
// popping a window out, closing one with its close box, screenshots, and text that another
// program puts on the system clipboard.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace xpsim {

class ArgReader;

enum class PointerButton { Left, Right };

// The same bits as X-Plane's key flags.
enum KeyModifier : unsigned { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

struct MouseMoveAction {
    int x = 0, y = 0;
};
struct MouseButtonAction {  // mouse_down / mouse_up: a press or a release only
    int x = 0, y = 0;
    PointerButton button = PointerButton::Left;
    bool down = true;
};
struct ClickAction {  // pressed at once, released after `holdFrames` frames
    int x = 0, y = 0;
    PointerButton button = PointerButton::Left;
    int holdFrames = 1;
};
struct DragAction {  // pressed at the start, moved in `frames` even steps, then released
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    PointerButton button = PointerButton::Left;
    int frames = 10;
};
struct WheelAction {
    int x = 0, y = 0, clicks = 0;
    int axis = 0;  // 0 vertical, 1 horizontal
};
enum class KeyPhase { Press, Down, Up };
struct KeyAction {
    int virtualKey = 0;
    int character = 0;
    unsigned modifiers = 0;
    KeyPhase phase = KeyPhase::Press;
    int holdFrames = 1;  // a press: released this many frames later
};
struct TypeAction {  // one key press per character and frame
    std::string text;
};
struct PopOutAction {
    std::string title;
};
struct CloseAction {
    std::string title;
};
struct ScreenshotAction {
    std::string file;
};
struct ClipboardAction {
    std::string text;
};

using WindowAction = std::variant<MouseMoveAction, MouseButtonAction, ClickAction, DragAction, WheelAction,
                                  KeyAction, TypeAction, PopOutAction, CloseAction, ScreenshotAction,
                                  ClipboardAction>;

using WindowActionParser = WindowAction (*)(ArgReader&);
// Scenario action names with their parsers.
const std::vector<std::pair<std::string_view, WindowActionParser>>& WindowActionParsers();

// The key a virtual-key name (XPLM_VK_ without the prefix, e.g. "A", "RETURN", "F1")
// or a number stands for; -1 for none.
int VirtualKeyByName(std::string_view name);
// The key, shift and character of a printable ASCII character (US layout), for typing.
struct TypedKey {
    int virtualKey = 0;
    bool shift = false;
};
bool KeyForCharacter(char c, TypedKey& key);

// --screenshot FILE@T: throws std::invalid_argument.
std::pair<double, ScreenshotAction> ParseScreenshotArgument(std::string_view argument);

}  // namespace xpsim
