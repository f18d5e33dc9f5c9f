/*
 * Cuts a script's text into tokens, keeping its place as a cursor and a line count in the
 * `scriptText_t` itself. `Lex_ReadToken` first gives back an unread token. Otherwise it skips
 * white space and comments, lets the next character choose a reader for strings, numbers, names or
 * punctuation, and stamps the result with its line and the newlines before it. The readers advance
 * through `Take`, which keeps cursor and line in step. A reader that gives no token has reported
 * an error.
 */
#include "botlib/script/lexer.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "botlib/host.h"

namespace {

constexpr std::size_t MAX_NAME_LENGTH = MAX_TOKEN - 1;
constexpr std::size_t MAX_DECIMAL_LENGTH = MAX_TOKEN - 2;
// Compared with a text that already holds the opening quote, before each character is added. A
// finished string therefore has at most MAX_TOKEN - 2 characters, both quotes included.
constexpr std::size_t MAX_STRING_CONTENTS = MAX_TOKEN - 4;

/// Bytes from 128 up are white space too.
constexpr bool IsWhitespace(char c) { return c != '\0' && static_cast<int8_t>(c) <= ' '; }
constexpr bool IsAlphanumeric(char c) { return IsLetter(c) || IsDigit(c); }
constexpr bool IsNameCharacter(char c) { return IsAlphanumeric(c) || c == '_'; }
constexpr bool IsHexDigit(char c) { return HexDigitValue(c).has_value(); }
constexpr bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
constexpr bool IsDigitOrPoint(char c) { return IsDigit(c) || c == '.'; }

/// Letters count on from 10 to 35, whatever the base.
constexpr uint32_t DigitValue(char c) { return IsDigit(c) ? c - '0' : ToLower(c) - 'a' + 10; }

std::string_view Rest(const scriptText_t& script) { return TextFrom(script.text, script.cursor); }
// Callers take '\0' for the end of the text, which works because the stored text holds no NULs.
char Peek(const scriptText_t& script, std::size_t ahead = 0) { return CharAt(script.text, script.cursor + ahead); }

/// Moves on, at most to the end of the text, and returns what was passed.
std::string_view Take(scriptText_t& script, std::size_t count) {
    const std::string_view taken = Rest(script).substr(0, count);
    script.cursor += taken.size();
    // Counted here so that no reader has to track newlines. Code that sets the cursor directly
    // must set the line as well.
    script.line += static_cast<int>(std::ranges::count(taken, '\n'));
    return taken;
}

std::string_view TakeWhile(scriptText_t& script, bool (*belongs)(char)) {
    const std::string_view rest = Rest(script);
    return Take(script, std::ranges::find_if_not(rest, belongs) - rest.begin());
}

void SkipWhitespaceAndComments(scriptText_t& script) {
    for (;;) {
        TakeWhile(script, IsWhitespace);
        if (Peek(script) != '/' || (Peek(script, 1) != '/' && Peek(script, 1) != '*')) return;
        const std::string_view closing = Take(script, 2) == "//" ? "\n" : "*/";
        // Without a closing mark `find` gives npos, and the comment runs to the end of the text.
        Take(script, Rest(script).find(closing));
        Take(script, closing.size());
    }
}

char EscapedByte(const scriptText_t& script, std::string_view digits, uint32_t base) {
    uint32_t value = 0;
    // Holding the value at 256 keeps a long run of digits from overflowing while still marking it
    // as too large. Decimal 300 goes 3, 30, 256, then gives a warning and the byte 255.
    for (const char digit : digits) value = std::min<uint32_t>(value * base + DigitValue(digit), UINT8_MAX + 1);
    if (value > UINT8_MAX) Lex_Warning(script, "too large value in escape character");
    return static_cast<char>(std::min<uint32_t>(value, UINT8_MAX));
}

/// Reads what follows a backslash.
char ReadEscape(scriptText_t& script) {
    // The two strings run in parallel: 't' is at index 3 of the first, and the tab at index 3 of
    // the second.
    constexpr std::string_view WRITTEN = "\\nrtvbfa'\"?";
    constexpr std::string_view MEANT = "\\\n\r\t\v\b\f\a'\"?";

    const char first = Peek(script);
    // Digits are decimal, not octal as in C: \065 is byte 65, an 'A'.
    if (IsDigit(first)) return EscapedByte(script, TakeWhile(script, IsDigit), 10);
    if (first != 'x' && !Contains(WRITTEN, first)) {
        Lex_Error(script, "unknown escape char");
        return '\0';
    }
    Take(script, 1);
    // After 'x' all letters and digits are taken, even those past 'f': \x1g is 1 * 16 + 16 = 32.
    return first == 'x' ? EscapedByte(script, TakeWhile(script, IsAlphanumeric), 16) : MEANT[WRITTEN.find(first)];
}

/// After a closing quote: moves past the opening quote of a neighbour that continues the string, if there is one.
bool EnterAdjacentString(scriptText_t& script, char quote) {
    if (script.flags & SCRIPT_NOSTRINGJOIN) return false;
    const std::size_t cursor = script.cursor;
    const int line = script.line;
    SkipWhitespaceAndComments(script);
    if (Peek(script) == quote) return !Take(script, 1).empty();
    // Both go back to just after the closing quote. Otherwise the next token would count no
    // newlines before it, and `Precomp_ReadLineToken` would miss the end of the line.
    script.cursor = cursor;
    script.line = line;
    return false;
}

// Neighbouring strings become one token with a single pair of quotes: "ab" "cd" reads as "abcd".
// The token's subtype is the length with quotes, taken before any cut at a NUL.
std::optional<scriptToken_t> ReadQuoted(scriptText_t& script, scriptTokenType_t type) {
    const char quote = Take(script, 1).front();
    std::string text(1, quote);
    do {
        while (Peek(script) != quote) {
            if (Peek(script) == '\0') return Lex_Error(script, "missing trailing quote");
            if (Peek(script) == '\n') return Lex_Error(script, "newline inside string %s", TerminatedText(text));
            if (text.size() > MAX_STRING_CONTENTS) {
                return Lex_Error(script, "string longer than MAX_TOKEN = %d", MAX_TOKEN);
            }
            const char c = Take(script, 1).front();
            // `ReadEscape` passes the escaped character itself, so an escaped quote never reaches
            // the loop's test and does not end the string.
            text += c == '\\' && !(script.flags & SCRIPT_NOESCAPES) ? ReadEscape(script) : c;
        }
        Take(script, 1);
    } while (EnterAdjacentString(script, quote));
    text += quote;

    // An escape may have made a NUL, where the text ends for everyone who reads it.
    return scriptToken_t{std::string(TerminatedText(text)), type, static_cast<int32_t>(text.size())};
}

std::optional<scriptToken_t> ReadName(scriptText_t& script) {
    const std::string_view name = TakeWhile(script, IsNameCharacter);
    if (name.size() > MAX_NAME_LENGTH) return Lex_Error(script, "name longer than MAX_TOKEN = %d", MAX_TOKEN);
    return scriptToken_t{std::string(name), TOKEN_NAME, static_cast<int32_t>(name.size())};
}

/// The value wraps beyond 32 bits.
scriptToken_t MakeInteger(std::string_view prefix, std::string_view digits, uint32_t base, int32_t baseFlag) {
    scriptToken_t number{std::string(prefix).append(digits), TOKEN_NUMBER, baseFlag | NUMBER_INTEGER};
    // Only the digits count towards the value, though the text keeps the prefix: 0x1F gives 1 * 16
    // + 15 = 31.
    for (const char digit : digits) number.intValue = number.intValue * base + DigitValue(digit);
    number.floatValue = static_cast<float>(number.intValue);
    return number;
}

/// The value ends at a second point, though the text goes on.
scriptToken_t MakeFloat(std::string_view text, int32_t baseFlag) {
    const auto value = static_cast<float>(ParseDouble(text));
    return {std::string(text), TOKEN_NUMBER, baseFlag | NUMBER_FLOAT, SaturatingCast<uint32_t>(value), value};
}

std::optional<scriptToken_t> ReadPrefixedNumber(scriptText_t& script, bool isHex) {
    const std::string_view prefix = Take(script, 2);
    // Stops at the first digit outside the base: 0b102 gives 2 from "0b10" and leaves "2" for the
    // next token. A bare prefix has the value 0.
    const std::string_view digits = TakeWhile(script, isHex ? IsHexDigit : IsBinaryDigit);
    if (prefix.size() + digits.size() > MAX_NAME_LENGTH) {
        return isHex ? Lex_Error(script, "hexadecimal number longer than MAX_TOKEN = %d", MAX_TOKEN)
                     : Lex_Error(script, "binary number longer than MAX_TOKEN = %d", MAX_TOKEN);
    }
    return isHex ? MakeInteger(prefix, digits, 16, NUMBER_HEX) : MakeInteger(prefix, digits, 2, NUMBER_BINARY);
}

std::optional<scriptToken_t> ReadPlainNumber(scriptText_t& script) {
    const std::string_view text = TakeWhile(script, IsDigitOrPoint);
    if (text.size() > MAX_DECIMAL_LENGTH) return Lex_Error(script, "number longer than MAX_TOKEN = %d", MAX_TOKEN);

    // Even 0.5 is flagged as octal, which modules see; only an integer's value depends on it.
    const bool isOctal = text.starts_with('0') && !ContainsAnyOf(text, "89");
    const int32_t baseFlag = isOctal ? NUMBER_OCTAL : NUMBER_DECIMAL;
    // 017 is octal, 1 * 8 + 7 = 15, while 089 is read as decimal 89.
    return Contains(text, '.') ? MakeFloat(text, baseFlag) : MakeInteger("", text, isOctal ? 8 : 10, baseFlag);
}

void ReadSuffixes(scriptText_t& script, scriptToken_t& number) {
    for (;;) {
        const char letter = ToLower(Peek(script));
        const int32_t flag = letter == 'l' ? NUMBER_LONG : letter == 'u' && number.isInteger() ? NUMBER_UNSIGNED : 0;
        // Each suffix is taken once, in either order, and does not enter the text. Of 10uu the
        // second "u" is left to be read as a name.
        if (flag == 0 || (number.subtype & flag)) return;
        number.subtype |= flag;
        Take(script, 1);
    }
}

std::optional<scriptToken_t> ReadNumber(scriptText_t& script) {
    const char baseLetter = Peek(script) == '0' ? ToLower(Peek(script, 1)) : '\0';
    const bool hasPrefix = baseLetter == 'x' || baseLetter == 'b';
    auto number = hasPrefix ? ReadPrefixedNumber(script, baseLetter == 'x') : ReadPlainNumber(script);
    if (number) ReadSuffixes(script, *number);
    return number;
}

std::optional<scriptToken_t> ReadPunctuation(scriptText_t& script) {
    auto punctuation = Lex_MatchPunctuation(Rest(script));
    if (!punctuation) return Lex_Error(script, "can't read token");
    Take(script, punctuation->text.size());
    return punctuation;
}

std::optional<scriptToken_t> ReadByFirstCharacter(scriptText_t& script) {
    const char first = Peek(script);
    if (first == '"') return ReadQuoted(script, TOKEN_STRING);
    if (first == '\'') return ReadQuoted(script, TOKEN_LITERAL);
    // Tested before names, whose characters include digits. A point with no digit after it goes on
    // to punctuation.
    if (IsDigit(first) || (first == '.' && IsDigit(Peek(script, 1)))) return ReadNumber(script);
    return IsNameCharacter(first) ? ReadName(script) : ReadPunctuation(script);
}

}  // namespace

std::optional<scriptToken_t> Lex_ReadToken(scriptText_t& script) {
    if (script.unreadToken) return std::exchange(script.unreadToken, std::nullopt);

    const std::size_t lastCursor = script.cursor;
    const int lastLine = script.line;
    SkipWhitespaceAndComments(script);
    if (Lex_EndOfScript(script)) return std::nullopt;

    const bool followsWhitespace = script.cursor != lastCursor;
    // Noted before reading, because joined strings can end on a later line than they began.
    const int line = script.line;
    auto token = ReadByFirstCharacter(script);
    if (token) {
        token->line = line;
        token->linesCrossed = line - lastLine;
        token->followsWhitespace = followsWhitespace;
    }
    return token;
}

std::optional<scriptToken_t> Lex_ExpectTokenType(scriptText_t& script, scriptTokenType_t type, int32_t flags) {
    auto token = Lex_ReadToken(script);
    // The check is also given a missing token. A token of the wrong type has been consumed and is
    // not put back.
    if (const auto mismatch = Lex_TypeMismatch(token, type, flags)) return Lex_Error(script, "%s", *mismatch);
    return token;
}

void Lex_Report(const scriptText_t& script, botlib_print_type kind, std::string_view message) {
    if (script.flags & (kind == BOTPRINT_ERROR ? SCRIPT_NOERRORS : SCRIPT_NOWARNINGS)) return;
    BotPrint(kind, "file %s, line %d: %s\n", script.fileName, script.line, message);
}
