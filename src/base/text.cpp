/*
 * Bounded copying rests on `Zx_strncpyz`: appending, escaping and replacing go through it and
 * share its fatal errors and its terminator. The three comparisons run through `CompareBy` and
 * differ in how they rank a byte. Searches and splits return views into the caller's text, which
 * must outlive them. The descending list sort first orders by shared prefixes, then swaps
 * neighbours until nothing changes.
 */
#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error.h"

namespace {

/// Compares as C strings do: the shorter text goes on with NUL, which matters once bytes are signed.
template <typename Rank>
int CompareBy(std::string_view a, std::string_view b, Rank rank) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // With signed bytes `a` ranks above `a\xE9`, as 0 > -23; with unsigned bytes it ranks
        // below, as 0 < 233.
        const int left = rank(CharAt(a, i));
        const int right = rank(CharAt(b, i));
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

bool SameLetter(char a, char b) { return ToLower(a) == ToLower(b); }

/// Whether `second` has the larger signed byte where the two first differ.
bool HasLargerByte(std::string_view second, std::string_view first) {
    const auto [left, right] = std::ranges::mismatch(first, second);
    return left != first.end() && right != second.end() && static_cast<int8_t>(*right) > static_cast<int8_t>(*left);
}

/// A stable sort, descending, that takes each string as the shortest one in the list that it begins with.
void SortByShortestPrefix(std::span<std::string> strings) {
    struct Keyed {
        std::string_view key;
        std::string* string;
    };
    std::vector<Keyed> order;
    for (std::string& string : strings) order.push_back({string, &string});

    // In ascending order a prefix stands ahead of the strings that begin with it, so one pass
    // hands the shortest key down: `a`, `ab` and `abc` all get `a`.
    std::ranges::sort(order, {}, &Keyed::key);
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (order[i].key.starts_with(order[i - 1].key)) order[i].key = order[i - 1].key;
    }
    // No key is now a proper prefix of a different one, so this is a strict ordering, as the sort
    // demands. Equal keys go by address, which is their place in the list.
    std::ranges::sort(order, [](const Keyed& a, const Keyed& b) {
        return a.key == b.key ? a.string < b.string : HasLargerByte(a.key, b.key);
    });

    // The keys are views of the strings, so nothing moves until the order is final. The extra list
    // keeps a slot from being overwritten before its string is taken.
    std::vector<std::string> sorted;
    for (const Keyed& keyed : order) sorted.push_back(std::move(*keyed.string));
    std::ranges::move(sorted, strings.begin());
}

/// A character of a peer's text as it is printed.
FixedString<5> Shown(char c) {
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    FixedString<5> shown;
    if (!IsControlCharacter(c)) return shown += c;
    if (c == '\n' || c == '\r' || c == '\t') return (shown += '\\') += c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
    return ((shown += "\\x") += HEX_DIGITS[static_cast<uint8_t>(c) >> 4]) += HEX_DIGITS[c & 0xf];
}

}  // namespace

std::string_view Com_EscapeControlsInto(std::span<char> buffer, std::string_view text) {
    std::span<char> room = Zx_strcpyEnd(buffer, "");
    for (const char c : text) {
        const FixedString<5> shown = Shown(c);
        // `room` includes the terminator's place: with 4 left, three characters fit and `\x1b`
        // does not.
        if (shown.length() >= room.size()) break;
        room = Zx_strcpyEnd(room, shown);
    }
    return {buffer.data(), buffer.size() - room.size()};
}

int Zx_strncpyz(std::span<char> destination, std::string_view source) {
    if (!destination.data()) Base_RaiseError(ERR_FATAL, "Zx_strncpyz: NULL dest");
    if (destination.empty()) Base_RaiseError(ERR_FATAL, "Zx_strncpyz: destsize < 1");
    const std::size_t count = std::min(source.size(), destination.size() - 1);
    std::char_traits<char>::move(destination.data(), source.data(), count);
    destination[count] = '\0';
    return static_cast<int>(count);
}

int Zx_strncpyz(std::span<char> destination, const char* source) {
    // A null destination is left for the other overload to report. The empty text stands in for a
    // null source there, as a `string_view` must not be built from null.
    if (destination.data() && !source) Base_RaiseError(ERR_FATAL, "Zx_strncpyz: NULL src");
    return Zx_strncpyz(destination, std::string_view(source ? source : ""));
}

void Zx_strcat(std::span<char> destination, std::string_view source) {
    const std::size_t length = TerminatedText(destination).size();
    // Equal sizes mean that no NUL was found. Otherwise at least the terminator's place is left,
    // so the copy never gets an empty span.
    if (length == destination.size()) Base_RaiseError(ERR_FATAL, "Zx_strcat: already overflowed");
    Zx_strncpyz(destination.subspan(length), source);
}

std::span<char> Zx_strcpyEnd(std::span<char> destination, std::string_view source) {
    return destination.subspan(Zx_strncpyz(destination, source));
}

FixedString<64> Com_TruncateMiddle(std::string_view text) {
    constexpr std::size_t HEAD = 28;
    constexpr std::size_t TAIL = 29;
    if (text.size() <= FixedString<64>::capacity()) return FixedString<64>(text);
    // 28 + 5 + 29 = 62 characters, which fit; from 64 on, head and tail cannot overlap.
    return Formatted<64>("%s ... %s", text.substr(0, HEAD), text.substr(text.size() - TAIL));
}

int Zx_strCompareNoCase(std::string_view a, std::string_view b) {
    // Folding to lower case puts `_` (95) before `a` (97); the upper-case folding of
    // `Zx_strnCompareNoCase` puts it after `A` (65).
    return CompareBy(a, b, [](char c) { return static_cast<uint8_t>(ToLower(c)); });
}

int Zx_strnCompareNoCase(std::string_view a, std::string_view b, std::size_t count) {
    return CompareBy(a.substr(0, count), b.substr(0, count), [](char c) { return static_cast<int8_t>(ToUpper(c)); });
}

int Zx_strnCompare(std::string_view a, std::string_view b, std::size_t count) {
    return CompareBy(a.substr(0, count), b.substr(0, count), [](char c) { return static_cast<int8_t>(c); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, SameLetter); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<std::size_t> Zx_strstrNoCase(std::string_view haystack, std::string_view needle) {
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), SameLetter);
    // An empty needle is found at the beginning, which in an empty haystack is also the end.
    if (found == haystack.end() && !needle.empty()) return std::nullopt;
    return found - haystack.begin();
}

std::optional<std::string_view> Com_FindTextNoCase(std::string_view text, std::string_view pattern) {
    const auto position = Zx_strstrNoCase(text, pattern);
    if (!position) return std::nullopt;
    return text.substr(*position);
}

std::optional<std::string_view> Com_FindNoCaseN(std::string_view text, std::string_view pattern, std::size_t count) {
    return Com_FindTextNoCase(text, pattern.substr(0, count));
}

int Zx_strCharOccurrences(std::string_view text, char c) { return static_cast<int>(std::ranges::count(text, c)); }

std::string_view Com_SkipOverSet(std::string_view text, std::string_view set) {
    return TextFrom(text, text.find_first_not_of(set));
}

std::string_view Com_SkipWords(std::string_view text, int count, std::string_view separators) {
    std::string_view rest = text;
    for (; count > 0; --count) {
        const std::size_t run = rest.find_first_of(separators);
        // `a  b c` with count 2 and a space gives `c`; count 3 finds no third run and gives the
        // whole text back. Separators at the start count as a run.
        if (run == std::string_view::npos) return text;
        rest = Com_SkipOverSet(rest.substr(run), separators);
    }
    return rest;
}

std::string_view Zx_strToLower(std::span<char> buffer) {
    const std::string_view text = TerminatedText(buffer);
    std::ranges::transform(text, buffer.begin(), ToLower);
    return text;
}

int Zx_strReplaceAll(std::string_view pattern, std::string_view replacement, std::span<char> buffer) {
    if (pattern.empty()) return 0;
    int count = 0;
    // Stepping over the replacement keeps its own text from being searched, so turning `a` into
    // `aa` comes to an end.
    for (std::size_t position = 0;; position += replacement.size(), ++count) {
        const std::string_view text = TerminatedText(buffer);
        position = text.find(pattern, position);
        if (position == std::string_view::npos) return count;
        // The terminator needs a place too: a new length of 5 - 1 + 3 = 7 takes a buffer of 8.
        if (text.size() - pattern.size() + replacement.size() >= buffer.size()) return count;
        // The tail moves first, since a longer replacement would overwrite its beginning.
        Zx_strncpyz(buffer.subspan(position + replacement.size()), text.substr(position + pattern.size()));
        std::ranges::copy(replacement, &buffer[position]);
    }
}

int Com_FieldSplit(std::string_view text, std::span<std::string_view> fields, char delimiter) {
    std::ranges::fill(fields, std::string_view(""));
    std::size_t count = 0;
    while (count < fields.size()) {
        while (delimiter >= ' ' && !text.empty() && static_cast<uint8_t>(text.front()) <= ' ') text.remove_prefix(1);
        if (text.empty()) break;
        fields[count++] = TakeUntil(text, delimiter);
    }
    // Applies once every slot is filled: `a,,b` into two slots gives `a` and an empty field,
    // counted as 1. With three slots the empty middle field counts and the result is 3.
    if (count > 0 && count == fields.size() && fields.back().empty()) --count;
    return static_cast<int>(count);
}

void Com_SortStringList(std::span<std::string> strings, bool quick) {
    if (quick) return std::sort(strings.begin(), strings.end());

    // Letting a prefix keep its place is no strict ordering, so only swapping neighbours gives this order. The swaps
    // lead to the same end in whatever sequence they are made, so most of them can be made at once beforehand.
    SortByShortestPrefix(strings);
    // `aa`, `a`, `ab` stays as it is, because the prefix `a` swaps with neither neighbour and
    // keeps them apart. Each swap puts one pair right and disturbs no other, so the loop ends.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 1; i < strings.size(); ++i) {
            if (!HasLargerByte(strings[i], strings[i - 1])) continue;
            strings[i].swap(strings[i - 1]);
            swapped = true;
        }
    }
}
