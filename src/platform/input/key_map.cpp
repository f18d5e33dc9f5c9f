/*
 * Translates a key's place on the keyboard by tables that are indexed with its scan code. For key
 * codes, one table gives the main meaning, and two short lists then tell keypad keys from their
 * twins by the extended bit. For characters, the layout's own result is kept or replaced by what a
 * US keyboard would type there, depending on the forced character set. Nothing is remembered
 * between calls, so the caller passes the shift state in.
 */
#include "platform/input/key_map.h"

#include <algorithm>
#include <array>
#include <span>

#include "api/keys.h"
#include "base/text.h"

namespace {

using namespace std::string_view_literals;

constexpr uint32_t SCAN_CONSOLE_KEY = 41;
constexpr uint32_t SCAN_KEYPAD_DECIMAL = 83;
constexpr int VIRTUAL_KEYPAD_2 = 0x62;
constexpr int VIRTUAL_KEYPAD_8 = 0x68;

// clang-format off
constexpr std::array<int, 128> KEY_OF_SCAN_CODE{
    0,           K_ESCAPE, '1',        '2',         '3',    '4',          '5',         '6',
    '7',         '8',      '9',        '0',         '-',    '=',          K_BACKSPACE, K_TAB,
    'q',         'w',      'e',        'r',         't',    'y',          'u',         'i',
    'o',         'p',      '[',        ']',         K_ENTER, K_CTRL,      'a',         's',
    'd',         'f',      'g',        'h',         'j',    'k',          'l',         K_SEMICOLON,
    '\'',        K_CONSOLE, K_SHIFT,   '\\',        'z',    'x',          'c',         'v',
    'b',         'n',      'm',        ',',         '.',    '/',          K_SHIFT,     '*',
    K_ALT,       K_SPACE,  K_CAPSLOCK, K_F1,        K_F2,   K_F3,         K_F4,        K_F5,
    K_F6,        K_F7,     K_F8,       K_F9,        K_F10,  K_PAUSE,      K_SCROLLOCK, K_HOME,
    K_UPARROW,   K_PGUP,   K_KP_MINUS, K_LEFTARROW, K_KP_5, K_RIGHTARROW, K_KP_PLUS,   K_END,
    K_DOWNARROW, K_PGDN,   K_INS,      K_DEL,       0,      0,            0,           K_F11,
    K_F12,       0,        0,          0,           0,      K_MENU,
};

/// By scan code; NUL for a key that has no printable character.
constexpr auto US_PLAIN   = "\0\0" "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
// The NULs hold the places of keys without a character. The `sv` suffix keeps them in the view,
// which would otherwise end at the first one.
constexpr auto US_SHIFTED = "\0\0" "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;
// clang-format on
static_assert(US_PLAIN.size() == 58 && US_SHIFTED.size() == 58);

/// Two keys that share a scan code and differ in the extended-key bit.
struct Twins {
    int key;
    int keypad;
};

// Here the extended bit marks the keypad's key: scan code 28 is the main Enter without it and the
// keypad's with it.
constexpr Twins KEYPAD_WHEN_EXTENDED[]{{K_PAUSE, K_KP_NUMLOCK}, {K_ENTER, K_KP_ENTER}, {'/', K_KP_SLASH}};

// Here it is the other way round: scan code 72 is the arrow key with the bit and the keypad's 8
// without it.
constexpr Twins KEYPAD_UNLESS_EXTENDED[]{
    {K_UPARROW, K_KP_UPARROW},
    {K_DOWNARROW, K_KP_DOWNARROW},
    {K_LEFTARROW, K_KP_LEFTARROW},
    {K_RIGHTARROW, K_KP_RIGHTARROW},
    {K_INS, K_KP_INS},
    {K_DEL, K_KP_DEL},
    {K_PGDN, K_KP_PGDN},
    {K_PGUP, K_KP_PGUP},
    {K_HOME, K_KP_HOME},
    {K_END, K_KP_END},
};

int KeypadTwin(int key, std::span<const Twins> twins) {
    const auto found = std::ranges::find(twins, key, &Twins::key);
    return found != twins.end() ? found->keypad : key;
}

/// Ctrl with A, C, E, H, L, N, P or V.
bool IsEditingControl(int character) { return Contains("\1\3\5\10\14\16\20\26", static_cast<char>(character)); }

char UsCharacter(uint32_t scanCode, ShiftState state) {
    const char plain = CharAt(US_PLAIN, scanCode);
    // Caps lock reverses shift for letters only: with both on, the A key gives "a", while caps
    // lock alone leaves "2" as it is.
    const bool shifted = IsLetter(plain) ? state.shift != state.capsLock : state.shift;
    return shifted ? CharAt(US_SHIFTED, scanCode) : plain;
}

}  // namespace

int IN_MapKey(int virtualKey, KeyPlace place, bool typing) {
    // A scan code can be as high as 255, but the table ends at 127.
    if (place.scanCode >= KEY_OF_SCAN_CODE.size()) return 0;
    const int key = KEY_OF_SCAN_CODE[place.scanCode];
    // Extended keys return before the check for typing, so the separate arrow keys keep working
    // while text is entered.
    if (place.extended) return KeypadTwin(key, KEYPAD_WHEN_EXTENDED);
    // As arrows these two digits would also browse the history.
    if (typing && (virtualKey == VIRTUAL_KEYPAD_8 || virtualKey == VIRTUAL_KEYPAD_2)) return 0;
    return KeypadTwin(key, KEYPAD_UNLESS_EXTENDED);
}

std::optional<int> IN_MapCharacter(int character, KeyPlace place, ShiftState state, int forceCharset) {
    // This comes before any replacement, so the console key types nothing in whatever layout.
    if (character == '`' || place.scanCode == SCAN_CONSOLE_KEY) return std::nullopt;
    if (place.scanCode == SCAN_KEYPAD_DECIMAL) return '.';
    // Editing controls pass under every setting, as the US tables would turn Ctrl+V, scan code 47,
    // into a plain "v".
    if (forceCharset == 0 || (character < ' ' && IsEditingControl(character))) return character;
    if (forceCharset == 1 && character >= ' ' && character <= 127) return character;
    const char replacement = UsCharacter(place.scanCode, state);
    // With setting 2, an "é" from scan code 3 becomes "2". A key without a US character keeps what
    // the layout made.
    return replacement != '\0' ? replacement : character;
}

std::string_view IN_FirstClipboardLine(std::string_view text) {
    constexpr std::string_view BREAKS = "\r\n\b";
    // The search for the end starts at the first character that is no break, so leading breaks do
    // not end the text, though they stay in the result.
    return text.substr(0, text.find_first_of(BREAKS, text.find_first_not_of(BREAKS)));
}
