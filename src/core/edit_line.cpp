/*
 * Edits a typed line and moves its cursor. Typing and erasing go through `Replace`, which rebuilds
 * the buffer around the changed place.
 */
#include "core/edit_line.h"

#include <algorithm>

#include "base/text.h"

namespace {

void Replace(editLine_t& line, int position, int count, std::string_view replacement) {
    // Copied first, because truncating the buffer would lose it.
    const FixedString<MAX_EDIT_LINE> tail(TextFrom(line.buffer, position + count));
    line.buffer.truncate(position);
    (line.buffer += replacement) += tail;
}

}  // namespace

bool EditLine_Type(editLine_t& line, char character, bool overstrike) {
    // Overstriking is limited by the cursor and not the length, so a full line can still be
    // changed before its end.
    if ((overstrike ? line.cursor : line.length()) >= MAX_TYPED_LENGTH) return false;
    Replace(line, line.cursor++, overstrike ? 1 : 0, {&character, 1});
    return true;
}

void EditLine_EraseBackwards(editLine_t& line) {
    if (line.cursor == 0) return;
    Replace(line, --line.cursor, 1, "");
    if (line.cursor < line.scroll) --line.scroll;
}

void EditLine_EraseForwards(editLine_t& line) { Replace(line, line.cursor, 1, ""); }

int EditLine_WordLeft(std::string_view text, int position) {
    while (position > 0 && CharAt(text, position - 1) == ' ') --position;
    while (position > 0 && CharAt(text, position - 1) != ' ') --position;
    return position == 0 && ContainsAnyOf(text.substr(0, 1), "/\\") ? 1 : position;
}

int EditLine_WordRight(std::string_view text, int position) {
    const std::size_t word = text.find_first_not_of(' ', position);
    // A search that finds nothing carries through to the end of the text: in "ab cd", 0 leads to
    // 3, and 3 to 5.
    return static_cast<int>(std::min(text.find_first_not_of(' ', text.find(' ', word)), text.size()));
}

void EditLine_ScrollToCursor(editLine_t& line) {
    if (line.cursor < line.scroll) {
        line.scroll = line.cursor;
    } else if (line.cursor >= line.scroll + line.widthInChars) {
        // Puts the cursor in the last visible column: at width 10, cursor 12 gives scroll 3.
        line.scroll = line.cursor - line.widthInChars + 1;
    }
}
