/*
 * Splits text into tokens by moving a `comParseState` forward; `Consume` is the one place that
 * shortens `rest` and counts lines. Both scans skip blanks and comments, note the line where the
 * token starts, and then take one token. The plain scan ends an unquoted word at a blank, while
 * the typed scan also cuts at operators and punctuation and sets `tokenKind`. An empty result can
 * have several reasons, which `ended` and, after a typed scan, `tokenKind` tell apart. Compacting
 * works in place without a parse state.
 */
#include "base/script_tokenizer.h"

#include <algorithm>
#include <array>

#include "base/limits.h"
#include "base/text.h"

namespace {

constexpr std::size_t MAX_TOKEN_LENGTH = MAX_STRING_CHARS - 1;
constexpr std::string_view PUNCTUATION = "=!|&/%+,:;?[]^`{}~";
// `/`, `-` and `.` are absent, so `maps/a-b.txt` is one word. `#` and `$` end a word without being
// punctuation; the search for an end starts at index 1, so they begin the next word, as in
// `#define`.
constexpr std::string_view WORD_ENDS = "\t\n\r \"`@'!#$%&()*+,:;<=>?[]^{|}~\x7f";

struct Operator {
    std::string_view text;
    comTokenKind_t kind;
};

/// Longest first.
constexpr std::array<Operator, 11> OPERATORS{{
    {"==", CTK_EQUAL},
    {"!=", CTK_NOTEQUAL},
    {">=", CTK_GREATEREQ},
    {"<=", CTK_LESSEQ},
    {"||", CTK_OROR},
    {"&&", CTK_ANDAND},
    {">", CTK_GREATER},
    {"<", CTK_LESS},
    {"*", CTK_STAR},
    {"(", CTK_LPAREN},
    {")", CTK_RPAREN},
}};

/// The plain tokenizer counts '\n' alone; the typed one takes a lone '\r' as a line break too.
enum class LineBreaks { LineFeed, Any };

bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

std::string_view Consume(comParseState& state, std::size_t count, LineBreaks breaks) {
    const std::string_view taken = state.rest.substr(0, count);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // Looks past `taken` into `rest`, so a '\r' taken without its '\n' is not counted and the
        // pair makes one line.
        const bool isLoneReturn = taken[i] == '\r' && CharAt(state.rest, i + 1) != '\n';
        if (taken[i] == '\n' || (isLoneReturn && breaks == LineBreaks::Any)) ++state.currentLine;
    }
    state.rest.remove_prefix(taken.size());
    return taken;
}

/// The length of the comment that `text` begins with, or 0. A line comment leaves its line break.
std::size_t CommentLength(std::string_view text, LineBreaks breaks) {
    if (text.starts_with("//"))
        return std::min(text.find_first_of(breaks == LineBreaks::Any ? "\r\n" : "\n"), text.size());
    if (!text.starts_with("/*")) return 0;
    const std::size_t close = text.find("*/", 2);
    return close == std::string_view::npos ? text.size() : close + 2;
}

/// The length, with its quotes, of the quoted string that `text` begins with.
std::size_t QuotedLength(std::string_view text) { return std::min(text.find('"', 1), text.size() - 1) + 1; }

std::string_view ConsumeQuoted(comParseState& state, LineBreaks breaks) {
    // Consumes the whole string before the result is cut, so what exceeds the limit does not come
    // back as another token.
    std::string_view quoted = Consume(state, QuotedLength(state.rest), breaks).substr(1);
    return TakeUntil(quoted, '"').substr(0, MAX_TOKEN_LENGTH);
}

std::string_view ConsumeTyped(comParseState& state, std::size_t length, comTokenKind_t kind) {
    state.tokenKind = kind;
    return Consume(state, length, LineBreaks::Any).substr(0, MAX_TOKEN_LENGTH);
}

std::string_view ReadTypedToken(comParseState& state) {
    const std::string_view text = state.rest;
    if (text.front() == '"') {
        state.tokenKind = CTK_QUOTED;
        return ConsumeQuoted(state, LineBreaks::Any);
    }
    for (const Operator& candidate : OPERATORS) {
        if (text.starts_with(candidate.text)) return ConsumeTyped(state, candidate.text.size(), candidate.kind);
    }
    if (Contains(PUNCTUATION, text.front())) return ConsumeTyped(state, 1, CTK_PUNCT);
    return ConsumeTyped(state, text.find_first_of(WORD_ENDS, 1), CTK_WORD);
}

}  // namespace

comParseState Com_ParseBegin(std::string_view name, std::string_view text) {
    return {.parseName = name, .rest = TerminatedText(text)};
}

int Com_TokenLine(const comParseState& state) { return state.tokenLine != 0 ? state.tokenLine : state.currentLine; }

std::string_view Com_ScanTokenEx(comParseState& state, bool allowLineBreaks) {
    state.tokenLine = 0;
    while (true) {
        const auto blanks = std::ranges::find_if_not(state.rest, IsBlank) - state.rest.begin();
        // Only breaks among the blanks count here: those inside a block comment raise the line
        // number but do not stop the scan.
        const bool passedLineBreak = Contains(Consume(state, blanks, LineBreaks::LineFeed), '\n');
        state.ended = state.rest.empty();
        // After a line break `rest` already stands at the next non-blank character, so another
        // call goes on from there.
        if (state.ended || (passedLineBreak && !allowLineBreaks)) return "";
        if (Consume(state, CommentLength(state.rest, LineBreaks::LineFeed), LineBreaks::LineFeed).empty()) break;
    }
    state.tokenLine = state.currentLine;
    if (state.rest.front() == '"') return ConsumeQuoted(state, LineBreaks::LineFeed);
    const auto length = std::ranges::find_if(state.rest, IsBlank) - state.rest.begin();
    return Consume(state, length, LineBreaks::LineFeed).substr(0, MAX_TOKEN_LENGTH);
}

std::string_view Com_ScanTypedToken(comParseState& state, bool skipNewlines) {
    do {
        Consume(state, state.rest.find_first_not_of(skipNewlines ? " \t\r\n" : " \t"), LineBreaks::Any);
    } while (!Consume(state, CommentLength(state.rest, LineBreaks::Any), LineBreaks::Any).empty());

    // Noted before a line break is consumed, so a `CTK_NEWLINE` token reports the line that it
    // ends.
    state.tokenLine = state.currentLine;
    state.ended = state.rest.empty();
    if (state.ended) return ConsumeTyped(state, 0, CTK_END);
    if (!Contains("\r\n", state.rest.front())) return ReadTypedToken(state);
    ConsumeTyped(state, state.rest.starts_with("\r\n") ? 2 : 1, CTK_NEWLINE);
    return "";
}

// A brace counts only as a whole plain token, so `{a` opens nothing. With `depth` 0 the first
// token read has to be the opening brace: an ordinary word leaves the depth at 0 and ends the loop
// at once with true.
bool Com_SkipBlock(comParseState& state, int depth) {
    do {
        const std::string_view token = Com_ScanToken(state);
        if (token == "{") ++depth;
        if (token == "}") --depth;
    } while (depth != 0 && !state.ended);
    return depth == 0;
}

void Com_SkipLine(comParseState& state) {
    Consume(state, std::min(state.rest.find('\n'), state.rest.size()) + 1, LineBreaks::LineFeed);
}

int Com_CompactScript(std::span<char> buffer) {
    std::string_view rest = TerminatedText(buffer);
    std::size_t length = 0;
    // White space is only noted here and written before the next kept character, so a trailing run
    // vanishes. A line break outranks blanks: `a  // x\n\n b` becomes `a\nb`, length 3.
    char owedSeparator = '\0';
    while (!rest.empty()) {
        std::size_t taken = 1;
        if (const std::size_t comment = CommentLength(rest, LineBreaks::LineFeed)) {
            taken = comment;
        } else if (Contains("\r\n", rest.front())) {
            owedSeparator = '\n';
        } else if (Contains(" \t", rest.front())) {
            if (!owedSeparator) owedSeparator = ' ';
        } else {
            if (owedSeparator) buffer[length++] = std::exchange(owedSeparator, '\0');
            if (rest.front() == '"') taken = QuotedLength(rest);
            // Writing never overtakes reading, since a separator stands for at least one dropped
            // character, but the ranges can overlap.
            std::char_traits<char>::move(&buffer[length], rest.data(), taken);
            length += taken;
        }
        rest.remove_prefix(taken);
    }
    if (length < buffer.size()) buffer[length] = '\0';
    return static_cast<int>(length);
}

uint32_t Com_ParseHexLiteral(std::string_view text) {
    constexpr uint32_t INVALID = 0xFFFFFFFF;
    if (!text.starts_with("0x") || text.size() == 2) return INVALID;
    uint32_t value = 0;
    for (const char c : text.substr(2)) {
        const auto digit = HexDigitValue(c);
        if (!digit) return INVALID;
        // `0x1f` gives 1 * 16 + 15 = 31. Beyond eight digits the highest ones are shifted out.
        // `0xffffffff` gives the same value as a failure.
        value = value * 16 + *digit;
    }
    return value;
}
