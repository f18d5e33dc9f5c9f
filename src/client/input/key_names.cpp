/*
 * Translates between key codes and the names that scripts use for them. Both directions know three
 * spellings: a character that stands for itself, a name from the table, and a hexadecimal code.
 * Saved bindings are written with Key_KeynumToString and read with Key_StringToKeynum, so a change
 * to the spelling in one has to be matched in the other.
 */
#include "client/input/key_names.h"

#include "api/keys.h"
#include "base/format.h"
#include "base/number.h"
#include "base/script_tokenizer.h"
#include "base/text.h"

namespace {

// One name and its code. Key_KeynumToString takes the first entry with the code it looks for, so
// if two names shared a code, the earlier one would be written to the configuration.
struct keyNameEntry_t {
    std::string_view name;
    int keycode;
};

// clang-format off
constexpr keyNameEntry_t keyNameTable[]{
    {"a", 'a'}, {"b", 'b'}, {"c", 'c'}, {"d", 'd'}, {"e", 'e'}, {"f", 'f'}, {"g", 'g'}, {"h", 'h'}, {"i", 'i'},
    {"j", 'j'}, {"k", 'k'}, {"l", 'l'}, {"m", 'm'}, {"n", 'n'}, {"o", 'o'}, {"p", 'p'}, {"q", 'q'}, {"r", 'r'},
    {"s", 's'}, {"t", 't'}, {"u", 'u'}, {"v", 'v'}, {"w", 'w'}, {"x", 'x'}, {"y", 'y'}, {"z", 'z'},
    {"TAB", K_TAB}, {"ENTER", K_ENTER}, {"ESCAPE", K_ESCAPE}, {"SPACE", K_SPACE}, {"'", '\''}, {"+", '+'}, {",", ','},
    {"-", '-'}, {".", '.'}, {"/", '/'}, {"SEMICOLON", K_SEMICOLON}, {"=", '='}, {"\\", '\\'}, {"_", '_'}, {"[", '['},
    {"]", ']'},
    {"BACKSPACE", K_BACKSPACE}, {"UPARROW", K_UPARROW}, {"DOWNARROW", K_DOWNARROW}, {"LEFTARROW", K_LEFTARROW},
    {"RIGHTARROW", K_RIGHTARROW}, {"ALT", K_ALT}, {"CTRL", K_CTRL}, {"SHIFT", K_SHIFT}, {"COMMAND", K_COMMAND},
    {"CAPSLOCK", K_CAPSLOCK},
    {"F1", K_F1}, {"F2", K_F2}, {"F3", K_F3}, {"F4", K_F4}, {"F5", K_F5}, {"F6", K_F6}, {"F7", K_F7}, {"F8", K_F8},
    {"F9", K_F9}, {"F10", K_F10}, {"F11", K_F11}, {"F12", K_F12}, {"F13", K_F13}, {"F14", K_F14}, {"F15", K_F15},
    {"INS", K_INS}, {"DEL", K_DEL}, {"PGDN", K_PGDN}, {"PGUP", K_PGUP}, {"HOME", K_HOME}, {"END", K_END},
    {"MOUSE1", K_MOUSE1}, {"MOUSE2", K_MOUSE2}, {"MOUSE3", K_MOUSE3}, {"MOUSE4", K_MOUSE4}, {"MOUSE5", K_MOUSE5},
    {"MWHEELUP", K_MWHEELUP}, {"MWHEELDOWN", K_MWHEELDOWN},
    {"JOY1", K_JOY1}, {"JOY2", K_JOY1 + 1}, {"JOY3", K_JOY1 + 2}, {"JOY4", K_JOY1 + 3}, {"JOY5", K_JOY1 + 4},
    {"JOY6", K_JOY1 + 5}, {"JOY7", K_JOY1 + 6}, {"JOY8", K_JOY1 + 7}, {"JOY9", K_JOY1 + 8}, {"JOY10", K_JOY1 + 9},
    {"JOY11", K_JOY1 + 10}, {"JOY12", K_JOY1 + 11}, {"JOY13", K_JOY1 + 12}, {"JOY14", K_JOY1 + 13},
    {"JOY15", K_JOY1 + 14}, {"JOY16", K_JOY1 + 15}, {"JOY17", K_JOY1 + 16}, {"JOY18", K_JOY1 + 17},
    {"JOY19", K_JOY1 + 18}, {"JOY20", K_JOY1 + 19}, {"JOY21", K_JOY1 + 20}, {"JOY22", K_JOY1 + 21},
    {"JOY23", K_JOY1 + 22}, {"JOY24", K_JOY1 + 23}, {"JOY25", K_JOY1 + 24}, {"JOY26", K_JOY1 + 25},
    {"JOY27", K_JOY1 + 26}, {"JOY28", K_JOY1 + 27}, {"JOY29", K_JOY1 + 28}, {"JOY30", K_JOY1 + 29},
    {"JOY31", K_JOY1 + 30}, {"JOY32", K_JOY1 + 31},
    {"AUX1", K_AUX1}, {"AUX2", K_AUX1 + 1}, {"AUX3", K_AUX1 + 2}, {"AUX4", K_AUX1 + 3}, {"AUX5", K_AUX1 + 4},
    {"AUX6", K_AUX1 + 5}, {"AUX7", K_AUX1 + 6}, {"AUX8", K_AUX1 + 7}, {"AUX9", K_AUX1 + 8}, {"AUX10", K_AUX1 + 9},
    {"AUX11", K_AUX1 + 10}, {"AUX12", K_AUX1 + 11}, {"AUX13", K_AUX1 + 12}, {"AUX14", K_AUX1 + 13},
    {"AUX15", K_AUX1 + 14}, {"AUX16", K_AUX1 + 15},
    {"KP_HOME", K_KP_HOME}, {"KP_UPARROW", K_KP_UPARROW}, {"KP_PGUP", K_KP_PGUP}, {"KP_LEFTARROW", K_KP_LEFTARROW},
    {"KP_5", K_KP_5}, {"KP_RIGHTARROW", K_KP_RIGHTARROW}, {"KP_END", K_KP_END}, {"KP_DOWNARROW", K_KP_DOWNARROW},
    {"KP_PGDN", K_KP_PGDN}, {"KP_ENTER", K_KP_ENTER}, {"KP_INS", K_KP_INS}, {"KP_DEL", K_KP_DEL},
    {"KP_SLASH", K_KP_SLASH}, {"KP_MINUS", K_KP_MINUS}, {"KP_PLUS", K_KP_PLUS}, {"KP_NUMLOCK", K_KP_NUMLOCK},
    {"KP_EQUALS", K_KP_EQUALS},
    {"PAUSE", K_PAUSE}, {"WINDOWS", K_WINDOWS}, {"COMPOSE", K_COMPOSE}, {"MODE", K_MODE}, {"HELP", K_HELP},
    {"PRINT", K_PRINT}, {"SYSREQ", K_SYSREQ}, {"SCROLLOCK", K_SCROLLOCK}, {"BREAK", K_BREAK}, {"MENU", K_MENU},
    {"POWER", K_POWER}, {"EURO", K_EURO}, {"UNDO", K_UNDO},
    {"PAD0_A", K_PAD0_A}, {"PAD0_B", K_PAD0_B}, {"PAD0_X", K_PAD0_X}, {"PAD0_Y", K_PAD0_Y}, {"PAD0_BACK", K_PAD0_BACK},
    {"PAD0_GUIDE", K_PAD0_GUIDE}, {"PAD0_START", K_PAD0_START}, {"PAD0_LEFTSTICK_CLICK", K_PAD0_LEFTSTICK_CLICK},
    {"PAD0_RIGHTSTICK_CLICK", K_PAD0_RIGHTSTICK_CLICK}, {"PAD0_LEFTSHOULDER", K_PAD0_LEFTSHOULDER},
    {"PAD0_RIGHTSHOULDER", K_PAD0_RIGHTSHOULDER}, {"PAD0_DPAD_UP", K_PAD0_DPAD_UP},
    {"PAD0_DPAD_DOWN", K_PAD0_DPAD_DOWN}, {"PAD0_DPAD_LEFT", K_PAD0_DPAD_LEFT}, {"PAD0_DPAD_RIGHT", K_PAD0_DPAD_RIGHT},
    {"PAD0_LEFTSTICK_LEFT", K_PAD0_LEFTSTICK_LEFT}, {"PAD0_LEFTSTICK_RIGHT", K_PAD0_LEFTSTICK_RIGHT},
    {"PAD0_LEFTSTICK_UP", K_PAD0_LEFTSTICK_UP}, {"PAD0_LEFTSTICK_DOWN", K_PAD0_LEFTSTICK_DOWN},
    {"PAD0_RIGHTSTICK_LEFT", K_PAD0_RIGHTSTICK_LEFT}, {"PAD0_RIGHTSTICK_RIGHT", K_PAD0_RIGHTSTICK_RIGHT},
    {"PAD0_RIGHTSTICK_UP", K_PAD0_RIGHTSTICK_UP}, {"PAD0_RIGHTSTICK_DOWN", K_PAD0_RIGHTSTICK_DOWN},
    {"PAD0_LEFTTRIGGER", K_PAD0_LEFTTRIGGER}, {"PAD0_RIGHTTRIGGER", K_PAD0_RIGHTTRIGGER},
};
// clang-format on

/// The quote and the semicolon would confuse a script, and the tilde is the console's.
bool IsItsOwnName(int key) { return key > ' ' && key < '~' && key != '"' && key != ';'; }

}  // namespace

int Key_StringToKeynum(std::string_view name) {
    // A lone character is its own code, so "a" gives 97 and ";" gives 59 without the table.
    // Characters beyond ASCII give -1, whether `char` is signed or not.
    if (name.size() == 1) return IsIndex(name[0], 128) ? name[0] : -1;
    // Only the form with two digits counts, such as "0x1b" for 27. Table names of four characters,
    // such as "HOME" and "JOY1", must come out negative here to reach the table.
    if (const auto code = static_cast<int32_t>(Com_ParseHexLiteral(name)); name.size() == 4 && code >= 0) return code;
    const keyNameEntry_t* entry = FindNamed(keyNameTable, name);
    return entry ? entry->keycode : -1;
}

std::string_view Key_KeynumToString(int key) {
    // Holds the names built here, so such a view changes with the next call that builds one; copy
    // it before asking for a second key. Names from the table and the two error texts are literals
    // and last.
    static FixedString<8> spelled;
    // Tested before the range, since -1 would otherwise be reported as out of range.
    if (key == -1) return "<KEY NOT FOUND>";
    if (!IsIndex(key, MAX_KEYS)) return "<OUT OF RANGE>";
    // Comes before the table, so entries such as "a" and "+" aren't reached from here; they serve
    // the listing of names.
    if (IsItsOwnName(key)) return spelled = Formatted<8>("%c", key);
    for (const keyNameEntry_t& entry : keyNameTable) {
        if (entry.keycode == key) return entry.name;
    }
    // The quote has no entry, so key 34 becomes "0x22", which Key_StringToKeynum reads back as 34.
    // The padding to two digits matters: "0x7" has three characters and would not be read as a
    // code, while "0x07" is.
    return spelled = Formatted<8>("0x%02x", key);
}

// Passes the table's names in its order. Keys without an entry, such as the quote, are left out.
void Key_ForEachKeyName(FunctionRef<void(std::string_view name)> visit) {
    for (const keyNameEntry_t& entry : keyNameTable) visit(entry.name);
}
