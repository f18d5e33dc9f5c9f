// Colour escapes in printed and drawn text: a '^' and the character after it.
#pragma once

#include <span>
#include <string_view>

#include "base/text.h"

constexpr int COLOR_INDEX_WHITE = 7;

/// Whether `text` begins with a colour escape.
constexpr bool IsColorEscape(std::string_view text) {
    return text.size() >= 2 && text[0] == '^' && text[1] != '\0' && !Contains("\n\r^", text[1]);
}

/// The colour that an escape's second character selects: digits 0..9, letters 10..35, anything else white.
constexpr int Zx_ColorCodeIndex(char code) {
    if (IsDigit(code)) return code - '0';
    return IsLetter(code) ? ToLower(code) - 'a' + 10 : COLOR_INDEX_WHITE;
}

/// Removes the escapes from the terminated text in `buffer` and returns what is left.
std::string_view Zx_strStripColors(std::span<char> buffer);

/// The same, removing unprintable characters too.
std::string_view Zx_strCleanPrintable(std::span<char> buffer);
