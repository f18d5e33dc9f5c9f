#include "platform/posix/terminal_keys.h"

#include <algorithm>

#include "base/text.h"

namespace {

using enum TerminalKeyKind;

constexpr char ESCAPE = '\x1b';

struct NamedBytes {
    std::string_view bytes;
    TerminalKeyKind kind;
};

// Terminals send "ESC O" in place of "ESC [" before a cursor key while their application keypad is on, and tell
// Home and End apart in several ways of their own. "1;5" adds Control.
constexpr NamedBytes SEQUENCES[] = {
    {"\x1b[A", Up},    {"\x1bOA", Up},      {"\x1b[B", Down},         {"\x1bOB", Down},        {"\x1b[C", Right},
    {"\x1bOC", Right}, {"\x1b[D", Left},    {"\x1bOD", Left},         {"\x1b[H", Home},        {"\x1bOH", Home},
    {"\x1b[1~", Home}, {"\x1b[7~", Home},   {"\x1b[F", End},          {"\x1bOF", End},         {"\x1b[4~", End},
    {"\x1b[8~", End},  {"\x1b[3~", Delete}, {"\x1b[1;5C", WordRight}, {"\x1b[1;5D", WordLeft},
};

constexpr NamedBytes CONTROLS[] = {
    {"\r", Enter},       {"\n", Enter},       {"\t", Tab},
    {"\x7f", Backspace}, {"\b", Backspace},   {"\x01", Home},  // Control and A, E, U and L, as in the shells.
    {"\x05", End},       {"\x15", ClearLine}, {"\x0c", ClearScreen},
};

constexpr bool IsFinalByte(char c) { return c >= '@' && c <= '~'; }

/// The length of the escape sequence that the text begins with; 0 when the text ends inside it. No terminal puts a
/// control byte inside a sequence, so one ends it unfinished and stands as its own key: keys that piled up in one read,
/// such as Esc or a cut sequence before Enter, never swallow the Enter.
std::size_t SequenceLength(std::string_view text) {
    if (text.size() < 2) return 0;
    if (IsControlCharacter(text[1])) return 1;  // Esc alone; an escape after it may begin a sequence.
    switch (text[1]) {
        case '[': {
            const auto end = std::find_if(text.begin() + 2, text.end(),
                                          [](char c) { return IsFinalByte(c) || IsControlCharacter(c); });
            if (end == text.end()) return 0;
            return end - text.begin() + (IsControlCharacter(*end) ? 0 : 1);
        }
        case 'O':
            if (text.size() < 3) return 0;
            return IsControlCharacter(text[2]) ? 2 : 3;
        default: return 2;  // Alt and a key, which means nothing here.
    }
}

/// A terminal writes a sequence at once, so an escape that ended a read alone was the Esc key, unless the next read
/// carries on what may be a sequence cut by the size of a read.
constexpr bool ContinuesLoneEscape(std::string_view bytes) {
    return bytes.empty() || ContainsAnyOf(bytes.substr(0, 1), "[O");
}

std::optional<TerminalKeyKind> KindOf(std::string_view bytes, std::span<const NamedBytes> names) {
    const auto named = std::ranges::find(names, bytes, &NamedBytes::bytes);
    if (named == names.end()) return std::nullopt;
    return named->kind;
}

}  // namespace

void TerminalKeyReader::read(std::string_view bytes, FunctionRef<void(TerminalKey key)> take) {
    std::array<char, LONGEST_SEQUENCE + MAX_READ> joined;
    bytes = bytes.substr(0, MAX_READ);
    if (unfinishedLength_ == 1 && !ContinuesLoneEscape(bytes)) unfinishedLength_ = 0;  // Esc means nothing here.
    const auto end = std::ranges::copy(bytes, std::copy_n(unfinished_.begin(), unfinishedLength_, joined.begin())).out;
    std::string_view rest(joined.data(), end - joined.begin());
    unfinishedLength_ = 0;

    while (!rest.empty()) {
        if (rest[0] != ESCAPE) {
            if (IsPrintable(rest[0])) take({Character, rest[0]});
            if (const auto kind = KindOf(rest.substr(0, 1), CONTROLS)) take({*kind});
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t length = SequenceLength(rest);
        if (length == 0) {
            if (rest.size() < LONGEST_SEQUENCE)
                unfinishedLength_ = std::ranges::copy(rest, unfinished_.begin()).out - unfinished_.begin();
            return;
        }
        if (const auto kind = KindOf(rest.substr(0, length), SEQUENCES)) take({*kind});
        rest.remove_prefix(length);
    }
}
