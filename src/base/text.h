// Copying, comparing, searching and editing text. Case means ASCII case. Output buffers always end up terminated.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLetter(char c) { return IsLower(c) || IsUpper(c); }
constexpr bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }
/// A byte that a terminal acts on rather than shows: a peer's text must not carry one into the log or onto a screen.
constexpr bool IsControlCharacter(char c) { return static_cast<uint8_t>(c) < ' ' || c == '\x7f'; }
/// The same but for the line feed, which a text that is printed may bring as its own line breaks, and the NUL that ends
/// a text.
constexpr bool IsControlInsideLines(char c) { return IsControlCharacter(c) && c != '\n' && c != '\0'; }

/// Every byte's lower-case form.
inline constexpr auto Com_LowerCaseTable = [] {
    std::array<char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = static_cast<char>(IsUpper(static_cast<char>(byte)) ? byte - 'A' + 'a' : byte);
    }
    return table;
}();

constexpr char ToLower(char c) { return Com_LowerCaseTable[static_cast<uint8_t>(c)]; }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

/// A hexadecimal digit's value, of either case.
constexpr std::optional<int> HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (ToLower(c) >= 'a' && ToLower(c) <= 'f') return ToLower(c) - 'a' + 10;
    return std::nullopt;
}

constexpr bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
constexpr bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
constexpr bool ContainsAnyOf(std::string_view text, std::string_view set) {
    return text.find_first_of(set) != std::string_view::npos;
}

/// The character at `index`, or NUL beyond the end, for parsers that look ahead.
constexpr char CharAt(std::string_view text, std::size_t index) { return index < text.size() ? text[index] : '\0'; }

/// The text from `offset` on; empty beyond the end.
constexpr std::string_view TextFrom(std::string_view text, std::size_t offset) {
    return text.substr(std::min(offset, text.size()));
}

/// Removes the text up to the first delimiter, and that delimiter, from `text` and returns it.
constexpr std::string_view TakeUntil(std::string_view& text, char delimiter) {
    const std::string_view field = text.substr(0, text.find(delimiter));
    text = TextFrom(text, field.size() + 1);
    return field;
}

/// Copies as much as fits and returns the number of characters stored. The two may overlap.
int Zx_strncpyz(std::span<char> destination, std::string_view source);
int Zx_strncpyz(std::span<char> destination, const char* source);

/// Appends as much as fits. A destination without a terminator is a fatal error.
void Zx_strcat(std::span<char> destination, std::string_view source);

/// Copies as much as fits and returns the rest of the buffer, which begins at the terminator.
std::span<char> Zx_strcpyEnd(std::span<char> destination, std::string_view source);

/// A peer's text to print on a line of its own: each control character written as \n, \r, \t, or \x and two hexadecimal
/// digits. Stops before the first character or escape that does not fit.
std::string_view Com_EscapeControlsInto(std::span<char> buffer, std::string_view text);

template <std::size_t Size = BIG_INFO_STRING>
FixedString<Size> Com_EscapeControls(std::string_view text) {
    FixedString<Size> escaped;
    Com_EscapeControlsInto(escaped, text);
    return escaped;
}

/// For display: a text of 64 characters or more loses its middle to " ... ".
FixedString<64> Com_TruncateMiddle(std::string_view text);

/// -1, 0 or 1, over unsigned bytes folded to lower case.
int Zx_strCompareNoCase(std::string_view a, std::string_view b);

/// Orders texts as `Zx_strCompareNoCase` does, for sorting and for the keys of ordered containers.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return Zx_strCompareNoCase(a, b) < 0; }
};

/// -1, 0 or 1, over at most `count` signed bytes folded to upper case. Modules see both orders.
int Zx_strnCompareNoCase(std::string_view a, std::string_view b, std::size_t count);

/// -1, 0 or 1, over at most `count` signed bytes.
int Zx_strnCompare(std::string_view a, std::string_view b, std::size_t count);

constexpr bool Zx_strEqual(std::string_view a, std::string_view b) { return a == b; }
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

/// The first row of the table whose `name` is this one, ignoring case; null when there is none. The row is as
/// constant as the table.
template <typename Table>
auto FindNamed(Table&& table, std::string_view name) -> decltype(&*std::begin(table)) {
    for (auto& row : table) {
        if (EqualsNoCase(row.name, name)) return &row;
    }
    return nullptr;
}

/// Where `needle` first occurs, ignoring case. An empty needle occurs at 0.
std::optional<std::size_t> Zx_strstrNoCase(std::string_view haystack, std::string_view needle);

/// The text from the first occurrence of `pattern` on, ignoring case.
std::optional<std::string_view> Com_FindTextNoCase(std::string_view text, std::string_view pattern);

/// The same for the first `count` characters of `pattern`.
std::optional<std::string_view> Com_FindNoCaseN(std::string_view text, std::string_view pattern, std::size_t count);

int Zx_strCharOccurrences(std::string_view text, char c);

/// The text from its first character that is not in `set`.
std::string_view Com_SkipOverSet(std::string_view text, std::string_view set);

/// The text after the `count`-th run of separators, or all of it when it has fewer runs.
std::string_view Com_SkipWords(std::string_view text, int count, std::string_view separators);

/// Lowers the terminated text in `buffer` and returns it.
std::string_view Zx_strToLower(std::span<char> buffer);

/// Replaces occurrences from left to right until one would not fit, and returns how many it replaced.
int Zx_strReplaceAll(std::string_view pattern, std::string_view replacement, std::span<char> buffer);

/// Cuts `text` into `fields` and returns their number; the rest of `fields` become empty. With a printable delimiter,
/// blanks before a field are skipped. An empty last field does not count.
int Com_FieldSplit(std::string_view text, std::span<std::string_view> fields, char delimiter);

/// Ascending when `quick`. Otherwise descending by signed bytes, a prefix keeping its place: modules see this order.
void Com_SortStringList(std::span<std::string> strings, bool quick);
