// The keys in the bytes that a terminal sends: characters, control keys and escape sequences.
#pragma once

#include <array>
#include <string_view>

#include "base/function.h"

enum class TerminalKeyKind {
    Character,
    Enter,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    WordLeft,
    WordRight,
    Home,
    End,
    Up,
    Down,
    ClearLine,
    ClearScreen,
};

struct TerminalKey {
    TerminalKeyKind kind;
    char character = '\0';  // Printable, for `Character` alone.

    bool operator==(const TerminalKey&) const = default;
};

/// Keeps the start of a sequence that the next read completes.
class TerminalKeyReader {
public:
    /// The most that one call takes.
    static constexpr std::size_t MAX_READ = 256;

    static constexpr std::size_t LONGEST_SEQUENCE = 16;  // Anything longer is noise.

    /// The most keys that one call hands over: one a byte, with those of a sequence that the last call left unfinished.
    static constexpr std::size_t MAX_KEYS = LONGEST_SEQUENCE + MAX_READ;

    /// Hands over every key that the bytes complete. Bytes of no known key are dropped.
    void read(std::string_view bytes, FunctionRef<void(TerminalKey key)> take);

private:
    std::array<char, LONGEST_SEQUENCE> unfinished_ = {};
    std::size_t unfinishedLength_ = 0;
};
