/*
 * Turns a variable's text into one number that holds a key code and its modifiers. The text is cut
 * at blanks and plus signs, each token is looked up, and its bits are merged into the result. Only
 * the finished combination is compared with the reserved ones, as a single token cannot tell. A
 * bad token or a reserved combination gives an empty hotkey after a message; text without tokens
 * gives an empty one silently.
 */
#include "platform/input/hotkey.h"

#include <algorithm>
#include <optional>

#include "base/fixed_vector.h"
#include "base/text.h"
#include "core/print.h"

namespace {

constexpr std::size_t MAX_TOKENS = 4;
// A plus sign separates wherever it stands, so the keypad's plus key has to be written as a word,
// ADD or PLUS.
constexpr std::string_view SEPARATORS = " \t+";

constexpr uint32_t VIRTUAL_ENTER = 0x0D;
constexpr uint32_t VIRTUAL_PAUSE = 0x13;
constexpr uint32_t VIRTUAL_GRAVE = 0xC0;

struct NamedKey {
    std::string_view names;  // Separated by blanks.
    // A sided modifier carries the general bit too: LCTRL is 0x4200, which is 0x200 for Ctrl and
    // 0x4000 for its side.
    uint32_t bits;
};

// clang-format off
constexpr NamedKey NAMED_KEYS[]{
    {"BS BACK BACKSPACE", 0x08}, {"UP", 0x26}, {"DOWN", 0x28}, {"LEFT", 0x25}, {"RIGHT", 0x27},
    {"ESC ESCAPE", 0x1B}, {"TAB", 0x09}, {"END", 0x23}, {"HOME", 0x24}, {"INS INSERT", 0x2D},
    {"DEL DELELE", 0x2E},  // Stored settings use this spelling.
    {"PGUP PAGEUP PAGE_UP", 0x21}, {"PGDN PAGEDOWN PAGE_DOWN", 0x22}, {"SPACE", 0x20}, {"PAUSE", VIRTUAL_PAUSE},
    {"ENTER RETURN", VIRTUAL_ENTER}, {"PRINT SYSRQ", 0x2C}, {"SCROLL", 0x91}, {"MENU", 0x5D},
    {"CAPS CAPITAL CAPSLOCK CAPS_LOCK", 0x14}, {"NUM NUMLOCK NUM_LOCK", 0x90},

    {"CTL CTRL CONTROL", HOTKEY_CTRL},
    {"LCTL LCTRL LCONTROL", HOTKEY_CTRL | HOTKEY_LEFT_CTRL}, {"RCTL RCTRL RCONTROL", HOTKEY_CTRL | HOTKEY_RIGHT_CTRL},
    {"ALT", HOTKEY_ALT}, {"LALT", HOTKEY_ALT | HOTKEY_LEFT_ALT}, {"RALT", HOTKEY_ALT | HOTKEY_RIGHT_ALT},
    {"SHIFT", HOTKEY_SHIFT}, {"LSHIFT", HOTKEY_SHIFT | HOTKEY_LEFT_SHIFT}, {"RSHIFT", HOTKEY_SHIFT | HOTKEY_RIGHT_SHIFT},
    {"WIN", HOTKEY_WIN}, {"LWIN", HOTKEY_WIN | HOTKEY_LEFT_WIN}, {"RWIN", HOTKEY_WIN | HOTKEY_RIGHT_WIN},

    {"ADD PLUS", 0x6B}, {"SUB SUBTRACT MINUS", 0x6D}, {"DIV DIVIDE", 0x6F}, {"MUL MULTIPLY", 0x6A}, {"DOT CLEAR", 0x0C},
    {"KP_0", 0x60}, {"KP_1", 0x61}, {"KP_2", 0x62}, {"KP_3", 0x63}, {"KP_4", 0x64},
    {"KP_5", 0x65}, {"KP_6", 0x66}, {"KP_7", 0x67}, {"KP_8", 0x68}, {"KP_9", 0x69},

    {"F1", 0x70}, {"F2", 0x71}, {"F3", 0x72}, {"F4", 0x73}, {"F5", 0x74}, {"F6", 0x75}, {"F7", 0x76},
    {"F8", 0x77}, {"F9", 0x78}, {"F10", 0x79}, {"F11", 0x7A}, {"F12", 0x7B}, {"F13", 0x7C}, {"F14", 0x7D},
    {"F15", 0x7E}, {"F16", 0x7F}, {"F17", 0x80}, {"F18", 0x81}, {"F19", 0x82},

    {"- _", 0xBD}, {"=", 0xBB}, {"\\ |", 0xDC}, {"[ {", 0xDB}, {"] }", 0xDD}, {"; :", 0xBA}, {"' \"", 0xDE},
    {", <", 0xBC}, {". >", 0xBE}, {"? /", 0xBF}, {"` ~", VIRTUAL_GRAVE},
    {"!", '1'}, {"@", '2'}, {"#", '3'}, {"$", '4'}, {"%", '5'}, {"^", '6'}, {"&", '7'}, {"*", '8'}, {"(", '9'}, {")", '0'},
};
// clang-format on

std::optional<uint32_t> BitsOfToken(std::string_view token) {
    // The virtual key codes of letters and digits are their uppercase ASCII codes, so "m" gives
    // 0x4D without a table entry.
    if (token.size() == 1 && (IsLetter(token[0]) || IsDigit(token[0]))) return ToUpper(token[0]);
    for (const NamedKey& key : NAMED_KEYS) {
        for (std::string_view names = key.names; !names.empty();) {
            if (EqualsNoCase(TakeUntil(names, ' '), token)) return key.bits;
        }
    }
    return std::nullopt;
}

/// The console key, the start menu, the system's break, and the keys that confirm and that toggle fullscreen.
bool IsReserved(Hotkey hotkey) {
    // The side bits are left out of the comparison, so LWIN alone is refused like WIN. The match
    // is otherwise exact: Ctrl with the grave key is 0x2C0, not 0xC0, and passes.
    constexpr uint32_t RESERVED[]{VIRTUAL_GRAVE, HOTKEY_WIN, HOTKEY_CTRL | VIRTUAL_PAUSE, VIRTUAL_ENTER,
                                  HOTKEY_ALT | VIRTUAL_ENTER};
    return std::ranges::count(RESERVED, hotkey.systemModifiers() << 8 | hotkey.virtualKey()) != 0;
}

}  // namespace

Hotkey IN_ParseMinimizeHotkey(const cvar_t& variable) {
    Hotkey hotkey;
    FixedVector<uint32_t, MAX_TOKENS> seen;
    std::string_view rest = Com_SkipOverSet(variable.string, SEPARATORS);
    // After four accepted tokens the loop ends, and further text is ignored without a message.
    while (!rest.empty() && !seen.full()) {
        const std::string_view token = rest.substr(0, rest.find_first_of(SEPARATORS));
        rest = Com_SkipOverSet(rest.substr(token.size()), SEPARATORS);

        const auto bits = BitsOfToken(token);
        // Only one token may bring a virtual key, because merging two would name a third: A and B,
        // 0x41 and 0x42, would become 0x43, which is C. Repeats are found by their bits, so "esc"
        // and "escape" count as the same token.
        if (!bits || std::ranges::count(seen, *bits) != 0 || (Hotkey{*bits}.virtualKey() && hotkey.virtualKey())) {
            Com_Print("%s:^3 invalid token %s\n", variable.name, token);
            return {};
        }
        seen.push_back(*bits);
        // "ctrl+alt+m" adds up to 0x200, 0x100 and 0x4D, which is 0x34D.
        hotkey.bits |= *bits;
    }
    if (!IsReserved(hotkey)) return hotkey;
    Com_Print("%s:^3 invalid hotkey %s\n", variable.name, variable.string);
    return {};
}
