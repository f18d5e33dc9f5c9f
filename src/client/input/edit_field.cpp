/*
 * Edits a line of text by keys and typed characters, and draws the part of it that fits. Key
 * events move the cursor or erase, character events insert text or act on control codes, and
 * pasting replays the clipboard as character events. Both drawing functions go through ViewOf,
 * which picks the visible part and also corrects the field's scroll, so drawing may change the
 * field.
 */
#include "client/input/edit_field.h"

#include <algorithm>

#include "base/color_code.h"
#include "client/console/console.h"
#include "client/input/bindings.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "platform/clipboard.h"

namespace {

// Ctrl with a letter types that letter's place in the alphabet: C is 3 and V is 22.
constexpr int CTRL_A = 1;
constexpr int CTRL_C = 3;
constexpr int CTRL_E = 5;
constexpr int BACKSPACE = 8;
constexpr int CTRL_V = 22;

constexpr char INSERT_CURSOR = 10;
constexpr char OVERSTRIKE_CURSOR = 11;
constexpr int CURSOR_BLINK_MSEC = 256;

bool overstrikeMode = false;

void ApplyEditingKey(editLine_t& field, int key) {
    const bool byWords = Key_IsDown(K_CTRL);
    int& cursor = field.cursor;
    switch (key) {
        case K_LEFTARROW:
            if (cursor > 0) cursor = byWords ? EditLine_WordLeft(field.buffer, cursor) : cursor - 1;
            break;
        case K_RIGHTARROW:
            if (cursor < field.length()) cursor = byWords ? EditLine_WordRight(field.buffer, cursor) : cursor + 1;
            break;
        case K_INS: overstrikeMode = !overstrikeMode; break;
        case K_DEL: EditLine_EraseForwards(field); break;
        case K_HOME: cursor = 0; break;
        case K_END: cursor = field.length(); break;
        default: break;
    }
}

void Type(editLine_t& field, char character) {
    if (EditLine_Type(field, character, overstrikeMode) && field.cursor >= field.widthInChars) ++field.scroll;
}

/// The part of a line that fits its field.
struct FieldView {
    FixedString<MAX_EDIT_LINE> text;
    int colorIndex = COLOR_INDEX_WHITE;
    int cursorColumn = 0;
    bool continuesRight = false;
};

/// The colour in force after that many steps, of which an escape takes one.
int ColorAfter(std::string_view text, int steps) {
    int colorIndex = COLOR_INDEX_WHITE;
    for (; steps > 0 && !text.empty(); --steps) {
        if (IsColorEscape(text)) colorIndex = Zx_ColorCodeIndex(text[1]);
        // An escape loses both its characters in one step, so two steps into "^1ab" leave "b".
        text.remove_prefix(IsColorEscape(text) ? 2 : 1);
    }
    return colorIndex;
}

FieldView ViewOf(editLine_t& field) {
    // One column stays free for the cursor or the '>' mark, so a field 80 wide shows 79
    // characters. For a line of 100 the overhang is 21: `scroll` may run from 0 to 21, and at 21
    // nothing is left to the right.
    const int room = std::max(field.widthInChars - 1, 0);
    const int overhang = field.length() - room;
    if (overhang > 0) field.scroll = std::clamp(field.scroll, 0, overhang);
    const int first = overhang > 0 ? field.scroll : 0;

    FieldView view{.cursorColumn = field.cursor - first, .continuesRight = first < overhang};
    view.text = field.buffer.view().substr(first, room);
    if (first > 0) {
        // Takes one step more than `first`, since the '<' mark covers the first visible character.
        view.colorIndex = ColorAfter(field.buffer, first + 1);
        view.text[0] = '<';
    }
    return view;
}

// Tests one bit of the clock, so the blink time must be a power of two: lit at 100 ms, dark at
// 300, lit again at 512.
bool IsCursorLit() { return (cls.realtime & CURSOR_BLINK_MSEC) == 0; }

// Returns a reference because EditLine_DrawBig makes a one-character view from its address.
const char& CursorGlyph() { return overstrikeMode ? OVERSTRIKE_CURSOR : INSERT_CURSOR; }

}  // namespace

bool Key_GetOverstrikeMode() { return overstrikeMode; }

void Key_SetOverstrikeMode(bool overstrike) { overstrikeMode = overstrike; }

void EditLine_KeyEvent(editLine_t& field, int key) {
    // Comes before the editing keys, or Insert would switch overstriking instead.
    if (Key_IsDown(K_SHIFT) && (key == K_INS || key == K_KP_INS)) return EditLine_Paste(field);
    ApplyEditingKey(field, key);
    EditLine_ScrollToCursor(field);
}

void EditLine_CharEvent(editLine_t& field, int character) {
    switch (character) {
        case CTRL_V: return EditLine_Paste(field);
        case CTRL_C: return EditLine_Clear(field);
        case BACKSPACE: return EditLine_EraseBackwards(field);
        case CTRL_A: field.cursor = field.scroll = 0; return;
        case CTRL_E:
            field.cursor = field.length();
            // Can be negative in a short line; ViewOf ignores the scroll of a line that fits, and
            // clamps it otherwise.
            field.scroll = field.cursor - field.widthInChars;
            return;
        default:
            if (character >= ' ' && character <= UINT8_MAX) Type(field, static_cast<char>(character));
    }
}

void EditLine_Paste(editLine_t& field) {
    for (const char character : Sys_GetClipboardText()) {
        // A pasted Ctrl+V would paste again without end. The cast keeps bytes above 127 positive:
        // 0xE9 arrives as 233, and not as a negative number that would be dropped.
        if (character != CTRL_V) EditLine_CharEvent(field, static_cast<uint8_t>(character));
    }
}

void EditLine_DrawSmall(editLine_t& field, int x, int y, bool showCursor, bool noColorEscape) {
    const FieldView view = ViewOf(field);
    const auto columnX = [&](int column) { return x + column * consoleFont.charWidth; };
    SCR_DrawSmallStringExt(x, y, view.text, colorTable[view.colorIndex], false, noColorEscape);
    if (view.continuesRight) SCR_DrawSmallChar(columnX(field.widthInChars - 1), y, '>');
    if (showCursor && IsCursorLit()) SCR_DrawSmallChar(columnX(view.cursorColumn), y, CursorGlyph());
}

void EditLine_DrawBig(editLine_t& field, int x, int y, bool showCursor, bool noColorEscape) {
    const FieldView view = ViewOf(field);
    const auto columnX = [&](int column) { return x + column * BIG_CHAR_SIZE; };
    if (view.continuesRight) SCR_DrawBigString(columnX(field.widthInChars - 1), y, ">", 1, noColorEscape);
    SCR_DrawShadowedString(x, y, BIG_CHAR_SIZE, view.text, colorTable[view.colorIndex], false, noColorEscape);
    if (showCursor && IsCursorLit()) SCR_DrawBigString(columnX(view.cursorColumn), y, {&CursorGlyph(), 1}, 1, false);
}
