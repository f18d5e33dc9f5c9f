/*
 * Splits one command line into words and keeps the result in file-level state that the accessors
 * read until another line replaces it. `Tokenize` copies the line, then alternates between
 * skipping blanks and comments and taking a token, and stores a terminated copy of each word
 * beside its bounds in the line. The copies serve callers that want words, the bounds those that
 * need the text as it was written. There is one current line, so tokenizing inside a handler
 * replaces the handler's own words.
 */
#include "core/command_args.h"

#include <algorithm>
#include <array>

#include "base/limits.h"
#include "base/number.h"
#include "base/text.h"

namespace {

constexpr int MAX_ARGUMENTS = 1024;

enum class Quotes { Group, Ignore };

FixedString<BIG_INFO_STRING> rawText;
// Holds the words back to back, each with a terminator. Together they are no longer than the line,
// and the extra `MAX_ARGUMENTS` bytes pay for the terminators.
std::array<char, BIG_INFO_STRING + MAX_ARGUMENTS> tokenStore;
std::array<std::span<char>, MAX_ARGUMENTS> arguments;
std::array<std::size_t, MAX_ARGUMENTS> argumentStarts{};  // In `rawText`, quote included.
std::array<std::size_t, MAX_ARGUMENTS> argumentEnds{};    // Past the word as written, its closing quote included.
int argumentCount = 0;

/// Scripts and peers rely on the bytes from 128 on being blanks.
bool IsBlank(char c) { return static_cast<int8_t>(c) <= ' '; }

/// A byte that the tokenizer takes as a blank, though it stands for part of a letter.
bool IsBeyondAscii(char c) { return static_cast<uint8_t>(c) >= 128; }

/// The "//" of an address such as "http://host" begins no comment.
bool BeginsLineComment(std::string_view line, std::size_t at) {
    return line.substr(at).starts_with("//") && !(at >= 3 && line[at - 1] == ':' && IsLower(line[at - 2]));
}

bool BeginsBlockComment(std::string_view line, std::size_t at) { return line.substr(at).starts_with("/*"); }

/// The start of the next token, or the end of the line.
std::size_t SkipBlanksAndComments(std::string_view line, std::size_t at) {
    while (at < line.size() && !BeginsLineComment(line, at)) {
        if (BeginsBlockComment(line, at)) {
            at = std::min(line.find("*/", at + 1), line.size()) + 2;
        } else if (IsBlank(line[at])) {
            ++at;
        } else {
            return at;
        }
    }
    return line.size();
}

// Expects `at` on the first character of a token and moves it past the token. A quote also ends an
// unquoted word: `a"b c"d` gives `a`, `b c` and `d`. An unclosed quote runs to the end of the line
// and leaves `at` one past it.
std::string_view TakeToken(std::string_view line, std::size_t& at, Quotes quotes) {
    const auto isQuote = [&](std::size_t i) { return quotes == Quotes::Group && line[i] == '"'; };
    const std::size_t start = at;
    if (isQuote(start)) {
        const std::size_t close = std::min(line.find('"', start + 1), line.size());
        at = close + 1;
        return line.substr(start + 1, close - start - 1);
    }
    while (at < line.size() && !IsBlank(line[at]) && !isQuote(at) && !BeginsBlockComment(line, at) &&
           !BeginsLineComment(line, at)) {
        ++at;
    }
    return line.substr(start, at - start);
}

void Tokenize(std::string_view text, Quotes quotes) {
    rawText = text;
    const std::string_view line = rawText;
    std::span<char> room = tokenStore;
    argumentCount = 0;
    // Words beyond `MAX_ARGUMENTS` are not stored, though `rawText` still holds them.
    for (std::size_t at = 0; argumentCount < MAX_ARGUMENTS && (at = SkipBlanksAndComments(line, at)) < line.size();) {
        argumentStarts[argumentCount] = at;
        const std::size_t length = Zx_strncpyz(room, TakeToken(line, at, quotes));
        argumentEnds[argumentCount] = at;
        arguments[argumentCount++] = room.first(length);
        room = room.subspan(length + 1);
    }
}

}  // namespace

void Cmd_Tokenize(std::string_view text) { Tokenize(text, Quotes::Group); }
void Cmd_TokenizeNoQuotes(std::string_view text) { Tokenize(text, Quotes::Ignore); }
void Cmd_ClearArgs() { Cmd_Tokenize(""); }

int Cmd_ArgCount() { return argumentCount; }

std::string_view Cmd_Arg(int index) {
    if (!IsIndex(index, argumentCount)) return "";
    return {arguments[index].data(), arguments[index].size()};
}

void Cmd_CopyArg(int index, std::span<char> out) { Zx_strncpyz(out, Cmd_Arg(index)); }

// Grouping is lost: `say "a b" c` gives `a b c` from word 1. Two words are parted in the line by
// at least one character of neither, so the result is no longer than the line.
std::string_view Cmd_JoinArgs(int first) {
    static FixedString<BIG_INFO_STRING> joined;
    joined.clear();
    std::span<char> room = joined;
    for (int i = std::max(first, 0); i < argumentCount; ++i) {
        room = Zx_strcpyEnd(room, Cmd_Arg(i));
        if (i + 1 < argumentCount) room = Zx_strcpyEnd(room, " ");
    }
    return joined;
}

void Cmd_CopyArgs(std::span<char> out) { Zx_strncpyz(out, Cmd_JoinArgs(1)); }

std::string_view Cmd_RawText() { return rawText; }

// Keeps quotes and comments, so the result can be tokenized again: from word 1, `restricted say "a
// b"` gives `say "a b"`.
std::string_view Cmd_RawTextFrom(int index) {
    if (!IsIndex(index, argumentCount)) return "";
    return TextFrom(rawText, argumentStarts[index]);
}

bool Cmd_ArgsAreAsWritten(int first) {
    if (!IsIndex(first - 1, argumentCount)) return false;
    const std::string_view line = rawText;
    std::size_t at = argumentEnds[first - 1];
    for (int i = first; i < argumentCount; ++i) {
        const std::string_view gap = line.substr(at, argumentStarts[i] - at);
        // The gap before the first word may have any length. Later ones must equal the blank that
        // joining puts there, so `a  b` and `a"b"` both fail.
        if (i == first ? std::ranges::any_of(gap, IsBeyondAscii) : gap != " ") return false;
        at = argumentEnds[i];
    }
    // No word follows, so the first comment mark begins a comment.
    const std::string_view rest = TextFrom(line, at);
    return !std::ranges::any_of(rest.substr(0, std::min(rest.find("//"), rest.find("/*"))), IsBeyondAscii);
}

// In `echo "a//b" //c` the quoted mark is passed over and the result is 12.
std::size_t Cmd_CommentStart(std::string_view line) {
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"') quoted = !quoted;
        if (!quoted && (BeginsLineComment(line, at) || BeginsBlockComment(line, at))) return at;
    }
    return line.size();
}

// The views point into `text`, so unlike those of `Cmd_Arg` they are not terminated here, and
// `MAX_ARGUMENTS` does not apply.
void Cmd_ForEachWord(std::string_view text, FunctionRef<void(std::string_view word)> visit) {
    for (std::size_t at = 0; (at = SkipBlanksAndComments(text, at)) < text.size();) {
        visit(TakeToken(text, at, Quotes::Group));
    }
}

// Edits the stored copies in place without splitting them again: a word that gains a blank is
// still one word, and the count stays.
void Cmd_BlankArgChars(int first, FunctionRef<bool(char)> isBlanked) {
    for (int i = std::max(first, 0); i < argumentCount; ++i) std::ranges::replace_if(arguments[i], isBlanked, ' ');
}
