// One line of text being edited, in either console or the chat field.
#pragma once

#include "base/fixed_string.h"

constexpr int MAX_EDIT_LINE = 512;

struct editLine_t {
    int cursor = 0;
    int scroll = 0;  // The first visible character.
    int widthInChars = 0;
    FixedString<MAX_EDIT_LINE> buffer;

    int length() const { return static_cast<int>(buffer.length()); }
};

/// Keeps the width.
inline void EditLine_Clear(editLine_t& line) { line = {.widthInChars = line.widthInChars}; }
