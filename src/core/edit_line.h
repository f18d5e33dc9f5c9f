// One line of text being edited, in either console or the chat field.
#pragma once

#include <string_view>

#include "base/fixed_string.h"

constexpr int MAX_EDIT_LINE = 512;

/// Leaves room for the backslash that completion puts before a command.
constexpr int MAX_TYPED_LENGTH = MAX_EDIT_LINE - 2;

struct editLine_t {
    int cursor = 0;
    int scroll = 0;  // The first visible character.
    int widthInChars = 0;
    FixedString<MAX_EDIT_LINE> buffer;

    int length() const { return static_cast<int>(buffer.length()); }
};

/// Keeps the width.
inline void EditLine_Clear(editLine_t& line) { line = {.widthInChars = line.widthInChars}; }

/// Puts the character at the cursor and moves past it, replacing the one there with `overstrike`. False when the line
/// has no room for it.
bool EditLine_Type(editLine_t& line, char character, bool overstrike);

/// Removes the character before the cursor, scrolling back when that was the first one shown.
void EditLine_EraseBackwards(editLine_t& line);

/// Removes the character under the cursor.
void EditLine_EraseForwards(editLine_t& line);

/// Where a cursor at `position` goes when it moves by a word; the backslash or slash before a command counts as no
/// word.
int EditLine_WordLeft(std::string_view text, int position);
int EditLine_WordRight(std::string_view text, int position);

/// Scrolls as little as brings the cursor within the visible width.
void EditLine_ScrollToCursor(editLine_t& line);
