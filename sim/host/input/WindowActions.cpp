/*
 * Reads the arguments of scenario actions into the WindowAction structs and translates between key
 * names, key codes and characters. A caller looks up an action name in WindowActionParsers() and
 * hands the matching parser an ArgReader; the parser takes the positional arguments in order, then
 * the named options, and ends with finish(). Bad input found here is reported as
 * std::invalid_argument. The key tables serve both directions: from a key to the character it
 * reports, and from a character to the key that types it.
 */
#include "input/WindowActions.h"

#include "model/ScenarioArgs.h"

#include "XPLMDefs.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace xpsim {

namespace {

// Goes through double, so a value of 3.0 passes and 2.5 is refused. NaN fails the floor comparison
// because it is unequal to itself, and infinity fails the range test. The range is symmetric:
// -2147483647 is the lowest value accepted. Both tests must come before the cast, which is
// undefined for values outside int.
int WholeNumber(std::string_view text, const std::string& what) {
    const double value = ParseNumber(text, what);
    if (value != std::floor(value) || std::abs(value) > std::numeric_limits<int>::max()) {
        throw std::invalid_argument(what + ": " + Quoted(text) + " is not a whole number");
    }
    return static_cast<int>(value);
}

int Positional(ArgReader& args, std::string_view what) {
    return WholeNumber(args.next(what), args.action() + " " + std::string(what));
}

// A missing option gives the fallback, which is not checked. The lower bound of 1 puts a release
// in a later frame than its press, and keeps a drag from having no steps to divide by.
int OptionalCount(ArgReader& args, std::string_view key, int fallback) {
    const auto raw = args.option(key);
    if (!raw) return fallback;
    const int value = WholeNumber(*raw, args.action() + " " + std::string(key));
    if (value < 1) throw std::invalid_argument(args.action() + ": " + std::string(key) + " must be at least 1");
    return value;
}

// A missing option means the left button. The names are matched in lower case.
PointerButton Button(ArgReader& args) {
    const auto raw = args.option("button");
    if (!raw || *raw == "left") return PointerButton::Left;
    if (*raw == "right") return PointerButton::Right;
    throw std::invalid_argument(args.action() + ": button must be left or right, not " + Quoted(*raw));
}

std::string Title(ArgReader& args) { return TextArgument(args.next("window title")); }

// "ctrl+shift+alt", any subset in any order.
unsigned Modifiers(std::string_view text) {
    // Takes one part up to the next '+' per pass; with no '+' left, substr(0, npos) is the whole
    // rest. "ctrl+alt" gives 4 | 2 = 6. Repeating a name changes nothing, while a leading or
    // doubled '+' yields an empty part, which is refused.
    unsigned mods = 0;
    while (!text.empty()) {
        const auto plus = text.find('+');
        const std::string_view part = text.substr(0, plus);
        if (part == "ctrl") {
            mods |= kModCtrl;
        } else if (part == "shift") {
            mods |= kModShift;
        } else if (part == "alt") {
            mods |= kModAlt;
        } else {
            throw std::invalid_argument("key: mods takes ctrl, shift and alt joined by '+', not " + Quoted(part));
        }
        text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    }
    return mods;
}

struct NamedKey {
    std::string_view name;
    int code;
};

// Names that follow no pattern. Letters, digits, F1 to F24 and NUMPAD0 to NUMPAD9 are worked out
// in VirtualKeyByName() before this table is searched.
constexpr NamedKey kNamedKeys[] = {
    {"BACK", XPLM_VK_BACK},       {"TAB", XPLM_VK_TAB},           {"CLEAR", XPLM_VK_CLEAR},
    {"RETURN", XPLM_VK_RETURN},   {"ESCAPE", XPLM_VK_ESCAPE},     {"SPACE", XPLM_VK_SPACE},
    {"PRIOR", XPLM_VK_PRIOR},     {"NEXT", XPLM_VK_NEXT},         {"END", XPLM_VK_END},
    {"HOME", XPLM_VK_HOME},       {"LEFT", XPLM_VK_LEFT},         {"UP", XPLM_VK_UP},
    {"RIGHT", XPLM_VK_RIGHT},     {"DOWN", XPLM_VK_DOWN},         {"SELECT", XPLM_VK_SELECT},
    {"PRINT", XPLM_VK_PRINT},     {"EXECUTE", XPLM_VK_EXECUTE},   {"SNAPSHOT", XPLM_VK_SNAPSHOT},
    {"INSERT", XPLM_VK_INSERT},   {"DELETE", XPLM_VK_DELETE},     {"HELP", XPLM_VK_HELP},
    {"MULTIPLY", XPLM_VK_MULTIPLY}, {"ADD", XPLM_VK_ADD},         {"SEPARATOR", XPLM_VK_SEPARATOR},
    {"SUBTRACT", XPLM_VK_SUBTRACT}, {"DECIMAL", XPLM_VK_DECIMAL}, {"DIVIDE", XPLM_VK_DIVIDE},
    {"EQUAL", XPLM_VK_EQUAL},     {"MINUS", XPLM_VK_MINUS},       {"RBRACE", XPLM_VK_RBRACE},
    {"LBRACE", XPLM_VK_LBRACE},   {"QUOTE", XPLM_VK_QUOTE},       {"SEMICOLON", XPLM_VK_SEMICOLON},
    {"BACKSLASH", XPLM_VK_BACKSLASH}, {"COMMA", XPLM_VK_COMMA},   {"SLASH", XPLM_VK_SLASH},
    {"PERIOD", XPLM_VK_PERIOD},   {"BACKQUOTE", XPLM_VK_BACKQUOTE}, {"ENTER", XPLM_VK_ENTER},
    {"NUMPAD_ENT", XPLM_VK_NUMPAD_ENT}, {"NUMPAD_EQ", XPLM_VK_NUMPAD_EQ},
};

// Printable ASCII on a US keyboard: the unshifted and shifted character of each key.
struct KeyCaps {
    int code;
    char plain;
    char shifted;
};

// Letters are absent because both users of the table compute them from their offset to 'A' or 'a'.
// DefaultCharacter() searches by code, KeyForCharacter() by character.
constexpr KeyCaps kKeyCaps[] = {
    {XPLM_VK_0, '0', ')'},        {XPLM_VK_1, '1', '!'},          {XPLM_VK_2, '2', '@'},
    {XPLM_VK_3, '3', '#'},        {XPLM_VK_4, '4', '$'},          {XPLM_VK_5, '5', '%'},
    {XPLM_VK_6, '6', '^'},        {XPLM_VK_7, '7', '&'},          {XPLM_VK_8, '8', '*'},
    {XPLM_VK_9, '9', '('},        {XPLM_VK_SPACE, ' ', ' '},      {XPLM_VK_MINUS, '-', '_'},
    {XPLM_VK_EQUAL, '=', '+'},    {XPLM_VK_LBRACE, '[', '{'},     {XPLM_VK_RBRACE, ']', '}'},
    {XPLM_VK_SEMICOLON, ';', ':'}, {XPLM_VK_QUOTE, '\'', '"'},    {XPLM_VK_COMMA, ',', '<'},
    {XPLM_VK_PERIOD, '.', '>'},   {XPLM_VK_SLASH, '/', '?'},      {XPLM_VK_BACKSLASH, '\\', '|'},
    {XPLM_VK_BACKQUOTE, '`', '~'},
};

// The character X-Plane reports with a key: its cap, or a control character.
int DefaultCharacter(int code, unsigned mods) {
    // Relies on the letter codes being consecutive: code XPLM_VK_C is offset 2, so 'c', or 'C'
    // with shift. Ctrl and alt do not affect the result.
    if (code >= XPLM_VK_A && code <= XPLM_VK_Z) return ((mods & kModShift) ? 'A' : 'a') + (code - XPLM_VK_A);
    for (const auto& caps : kKeyCaps) {
        if (caps.code == code) return (mods & kModShift) ? caps.shifted : caps.plain;
    }
    // Keys in neither place, such as the arrows, function keys and number pad, report 0.
    switch (code) {
        case XPLM_VK_RETURN: return '\r';
        case XPLM_VK_BACK: return '\b';
        case XPLM_VK_TAB: return '\t';
        case XPLM_VK_ESCAPE: return 27;
        default: return 0;
    }
}

// A single character stands for itself, even a digit: "7" gives 55, the code of '7', while "07"
// gives 7 and "13" gives 13. The cast through unsigned char keeps bytes above 127 positive. Empty
// text, trailing characters and numbers beyond 255 are refused.
int CharacterOption(std::string_view text) {
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) {
        throw std::invalid_argument("key: char takes one character or a code 0..255, not " + Quoted(text));
    }
    return value;
}

// "X Y": a point in global units.
void ReadPoint(ArgReader& args, int& x, int& y) {
    // Two statements, because next() consumes arguments in turn and x has to be read before y.
    x = Positional(args, "x");
    y = Positional(args, "y");
}

WindowAction ParseMove(ArgReader& args) {
    MouseMoveAction a;
    ReadPoint(args, a.x, a.y);
    args.finish();
    return a;
}

// The direction is a template argument because WindowActionParser is a plain function pointer,
// which cannot carry a captured value.
template <bool Down>
WindowAction ParseMouseButton(ArgReader& args) {
    MouseButtonAction a;
    ReadPoint(args, a.x, a.y);
    a.button = Button(args);
    a.down = Down;
    args.finish();
    return a;
}

WindowAction ParseClick(ArgReader& args) {
    ClickAction a;
    ReadPoint(args, a.x, a.y);
    a.button = Button(args);
    a.holdFrames = OptionalCount(args, "hold", 1);
    args.finish();
    return a;
}

WindowAction ParseDrag(ArgReader& args) {
    DragAction a;
    a.fromX = Positional(args, "from x");
    a.fromY = Positional(args, "from y");
    a.toX = Positional(args, "to x");
    a.toY = Positional(args, "to y");
    a.button = Button(args);
    a.frames = OptionalCount(args, "frames", 10);
    args.finish();
    return a;
}

WindowAction ParseWheel(ArgReader& args) {
    WheelAction a;
    ReadPoint(args, a.x, a.y);
    // Any whole number is accepted, so a negative count scrolls the other way.
    a.clicks = Positional(args, "clicks");
    if (const auto axis = args.option("axis")) {
        if (*axis == "horizontal") {
            a.axis = 1;
        } else if (*axis != "vertical") {
            throw std::invalid_argument("wheel: axis must be vertical or horizontal, not " + Quoted(*axis));
        }
    }
    args.finish();
    return a;
}

WindowAction ParseKey(ArgReader& args) {
    KeyAction a;
    const std::string name = args.next("key (a virtual-key name such as A, RETURN, F1, or a code)");
    a.virtualKey = VirtualKeyByName(name);
    if (a.virtualKey < 0) throw std::invalid_argument("key: unknown key " + Quoted(name));
    // The modifiers must be read before the character is worked out: A with shift reports 'A',
    // without it 'a'. An explicit `char` option overrides that and need not match the key.
    if (const auto mods = args.option("mods")) a.modifiers = Modifiers(*mods);
    const auto character = args.option("char");
    a.character = character ? CharacterOption(*character) : DefaultCharacter(a.virtualKey, a.modifiers);
    if (const auto phase = args.option("phase")) {
        if (*phase == "down") {
            a.phase = KeyPhase::Down;
        } else if (*phase == "up") {
            a.phase = KeyPhase::Up;
        } else if (*phase != "press") {
            throw std::invalid_argument("key: phase must be press, down or up, not " + Quoted(*phase));
        }
    }
    // Accepted with any phase, but InputScript uses it just for a press, where it sets the frame
    // of the release.
    a.holdFrames = OptionalCount(args, "hold", 1);
    args.finish();
    return a;
}

WindowAction ParseType(ArgReader& args) {
    TypeAction a{TextArgument(args.next("text"))};
    // Checks the whole text before an action exists, so a newline or a non-ASCII byte is refused
    // here and not when the typing starts.
    for (const char c : a.text) {
        TypedKey key;
        if (!KeyForCharacter(c, key)) {
            throw std::invalid_argument("type: no key types " + Quoted(std::string(1, c)) + " (printable ASCII only)");
        }
    }
    args.finish();
    return a;
}

WindowAction ParsePopOut(ArgReader& args) {
    PopOutAction a{Title(args)};
    args.finish();
    return a;
}

WindowAction ParseClose(ArgReader& args) {
    CloseAction a{Title(args)};
    args.finish();
    return a;
}

WindowAction ParseScreenshot(ArgReader& args) {
    ScreenshotAction a{TextArgument(args.next("file"))};
    args.finish();
    return a;
}

WindowAction ParseClipboard(ArgReader& args) {
    ClipboardAction a{TextArgument(args.next("text"))};
    args.finish();
    return a;
}

}  // namespace

const std::vector<std::pair<std::string_view, WindowActionParser>>& WindowActionParsers() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::pair<std::string_view, WindowActionParser>> kParsers = {
        {"mouse_move", ParseMove},   {"mouse_down", ParseMouseButton<true>}, {"mouse_up", ParseMouseButton<false>},
        {"click", ParseClick},       {"drag", ParseDrag},                    {"wheel", ParseWheel},
        {"key", ParseKey},           {"type", ParseType},                    {"popout", ParsePopOut},
        {"close", ParseClose},       {"screenshot", ParseScreenshot},        {"clipboard", ParseClipboard},
    };
    return kParsers;
}

// Tries the forms in a fixed order: single letter or digit, F key, number pad digit, table, then a
// number. The order matters for digits: "7" is the 7 key, while "07" or "0x07" is code 7. Names
// are case-sensitive, so "a" gives -1.
int VirtualKeyByName(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return static_cast<unsigned char>(name[0]);  // the letter and digit codes are their ASCII capitals
    }
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        // The whole rest of the name must be a number from 1 to 24; F5 becomes XPLM_VK_F1 + 4.
        // "F25" falls through the later forms and ends as -1.
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 24) return XPLM_VK_F1 + n - 1;
    }
    if (name.starts_with("NUMPAD") && name.size() == 7 && name[6] >= '0' && name[6] <= '9') {
        return XPLM_VK_NUMPAD0 + (name[6] - '0');
    }
    for (const auto& key : kNamedKeys) {
        if (key.name == name) return key.code;
    }
    int code = -1;
    const int base = name.starts_with("0x") ? 16 : 10;
    const std::string_view digits = base == 16 ? name.substr(2) : name;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
    // "0x0D" is read as "0D" in base 16 and gives 13. A bare "0x" leaves no digits and is refused,
    // as is anything above 255.
    if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && code >= 0 && code <= 255) {
        return code;
    }
    return -1;
}

// Leaves `key` untouched when it returns false. 'Q' gives the Q key with shift, ':' the semicolon
// key with shift.
bool KeyForCharacter(char c, TypedKey& key) {
    if (c >= 'a' && c <= 'z') {
        key = {XPLM_VK_A + (c - 'a'), false};
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        key = {XPLM_VK_A + (c - 'A'), true};
        return true;
    }
    for (const auto& caps : kKeyCaps) {
        // The plain column is tested first, so a space, which is the same in both columns, is
        // typed without shift.
        if (caps.plain == c) {
            key = {caps.code, false};
            return true;
        }
        if (caps.shifted == c) {
            key = {caps.code, true};
            return true;
        }
    }
    return false;
}

std::pair<double, ScreenshotAction> ParseScreenshotArgument(std::string_view argument) {
    const auto at = argument.rfind('@');
    if (at == std::string_view::npos || at == 0) {
        throw std::invalid_argument("--screenshot: expected FILE@T, got " + Quoted(argument));
    }
    const double t = ParseNumber(argument.substr(at + 1), "--screenshot time");
    if (t < 0.0) throw std::invalid_argument("--screenshot: the time must not be negative");
    return {t, ScreenshotAction{std::string(argument.substr(0, at))}};
}

}  // namespace xpsim
