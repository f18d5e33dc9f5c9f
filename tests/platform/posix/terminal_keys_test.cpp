// What the keys of common terminals send, as xterm, the Linux console and the VT100 before them write it.

#include "platform/posix/terminal_keys.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using enum TerminalKeyKind;

// Runs bytes as a terminal would send them through one TerminalKeyReader and collects the keys it
// calls back with. The reader lives across the reads of a call, so a sequence begun in one read
// can be finished in the next, and each new call starts with nothing pending. The tests build on
// this by cutting the same input at different places and expecting the same keys.
std::vector<TerminalKey> KeysIn(std::initializer_list<std::string_view> reads) {
    std::vector<TerminalKey> keys;
    TerminalKeyReader reader;
    for (const std::string_view bytes : reads) reader.read(bytes, [&](TerminalKey key) { keys.push_back(key); });
    return keys;
}

// Several spellings lead to one key, as terminals differ: Home alone arrives in five forms and as
// the control byte 0x01.
TEST(TerminalKeysTest, NamesTheKeysOfCommonTerminals) {
    const std::pair<std::string_view, TerminalKeyKind> cases[] = {
        {"\r", Enter},         {"\n", Enter},           {"\t", Tab},
        {"\x7f", Backspace},   {"\b", Backspace},       {"\x1b[A", Up},
        {"\x1bOA", Up},        {"\x1b[B", Down},        {"\x1bOB", Down},
        {"\x1b[C", Right},     {"\x1bOC", Right},       {"\x1b[D", Left},
        {"\x1bOD", Left},      {"\x1b[H", Home},        {"\x1bOH", Home},
        {"\x1b[1~", Home},     {"\x1b[7~", Home},       {"\x1b[F", End},
        {"\x1bOF", End},       {"\x1b[4~", End},        {"\x1b[8~", End},
        {"\x1b[3~", Delete},   {"\x1b[1;5D", WordLeft}, {"\x1b[1;5C", WordRight},
        {"\x01", Home},        {"\x05", End},           {"\x15", ClearLine},
        {"\x0c", ClearScreen},
    };
    for (const auto& [bytes, kind] : cases) EXPECT_THAT(KeysIn({bytes}), testing::ElementsAre(TerminalKey{kind}));
}

// An unknown sequence must be swallowed to its final byte, or its digits would show up as typed
// characters. The modified Up arrow is dropped too and does not count as a plain Up.
TEST(TerminalKeysTest, DropsWhatNamesNoKeyAndKeepsTheRest) {
    // Page Up, F5, a shifted arrow, Alt and x, a lone escape before a key, a stray control and high bytes.
    EXPECT_THAT(
        KeysIn({"a\x1b[5~b\x1b[15~c\x1b[1;2Ad\x1bxe\x1b\x1b[Af\x02\xc3\xa9g"}),
        testing::ElementsAre(TerminalKey{Character, 'a'}, TerminalKey{Character, 'b'}, TerminalKey{Character, 'c'},
                             TerminalKey{Character, 'd'}, TerminalKey{Character, 'e'}, TerminalKey{Up},
                             TerminalKey{Character, 'f'}, TerminalKey{Character, 'g'}));
}

TEST(TerminalKeysTest, ASequenceSplitAcrossReadsIsOneKey) {
    constexpr std::string_view typed = "x\x1b[1;5Cy\x1bOHz\x1b[3~";
    const std::vector<TerminalKey> whole = KeysIn({typed});
    ASSERT_EQ(whole.size(), 6u);
    // Splits at 0 and at the full length add an empty read, which must change nothing. The other
    // cuts fall inside sequences as well, even right behind the escape.
    for (std::size_t split = 0; split <= typed.size(); ++split) {
        EXPECT_EQ(KeysIn({typed.substr(0, split), typed.substr(split)}), whole) << split;
    }
    EXPECT_EQ(KeysIn({"\x1b", "[", "1", ";", "5", "D"}), std::vector<TerminalKey>{{WordLeft}});
}

// The control byte abandons the unfinished sequence, so "a", escape, "[1", Enter, "z" gives a,
// Enter and z. A second escape does likewise and begins a sequence of its own.
TEST(TerminalKeysTest, AControlByteEndsASequenceAndStandsAsItsOwnKey) {
    // Keys that pile up in one read while the engine is busy: Esc, or a sequence cut short, before Enter or Tab.
    const std::pair<std::string_view, TerminalKeyKind> cases[] = {
        {"a\x1b\rz", Enter},     {"a\x1b\nz", Enter},   {"a\x1b[\rz", Enter},       {"a\x1b[1\rz", Enter},
        {"a\x1b[1;5\nz", Enter}, {"a\x1bO\rz", Enter},  {"a\x1b[1\tz", Tab},        {"a\x1b\x7fz", Backspace},
        {"a\x1b[1\x1b[Az", Up},  {"a\x1bO\x1bOAz", Up}, {"a\x1b[\x15z", ClearLine},
    };
    for (const auto& [typed, kind] : cases) {
        const std::vector<TerminalKey> expected{{Character, 'a'}, {kind}, {Character, 'z'}};
        for (std::size_t split = 0; split <= typed.size(); ++split) {
            EXPECT_EQ(KeysIn({typed.substr(0, split), typed.substr(split)}), expected)
                << testing::PrintToString(typed) << " split at " << split;
        }
    }
}

// The end of the read makes the difference: escape and a letter in one read are Alt with that
// letter and are dropped, but a letter in the next read stands for itself. A "[" in the next read
// still continues the sequence, as the second case shows.
TEST(TerminalKeysTest, AnEscapeThatEndsAReadAloneIsTheEscKey) {
    EXPECT_THAT(KeysIn({"a\x1b", "b"}), testing::ElementsAre(TerminalKey{Character, 'a'}, TerminalKey{Character, 'b'}));
    EXPECT_THAT(KeysIn({"\x1b", "\x1b[A"}), testing::ElementsAre(TerminalKey{Up}));
    EXPECT_THAT(KeysIn({"\x1b", "\r"}), testing::ElementsAre(TerminalKey{Enter}));
}

}  // namespace
