// The two tokenizers for text files other than command scripts: a plain one, and a typed one that knows operators.
// Tokens are views of the text, cut to 1023 characters, and last as long as it does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"

enum comTokenKind_t {
    CTK_PUNCT,
    CTK_WORD,
    CTK_QUOTED,
    CTK_EQUAL,
    CTK_NOTEQUAL,
    CTK_GREATER,
    CTK_GREATEREQ,
    CTK_LESS,
    CTK_LESSEQ,
    CTK_STAR,
    CTK_OROR,
    CTK_ANDAND,
    CTK_LPAREN,
    CTK_RPAREN,
    CTK_NEWLINE,
    CTK_END,
};

/// A position in a text. Copy it to look ahead or to come back.
struct comParseState {
    std::string_view parseName;
    std::string_view rest;
    bool ended = false;  // A scan met the end: this tells the end from an empty quoted token or a line break.
    int currentLine = 1;
    int tokenLine = 0;                     // 0 when the last scan found no token.
    comTokenKind_t tokenKind = CTK_PUNCT;  // Of the last typed token.
};

/// Starts at the beginning of `text`, which ends at its first NUL if it has one. `name` is for messages.
comParseState Com_ParseBegin(std::string_view name, std::string_view text);

/// The line of the last token, or the current line when there was none.
int Com_TokenLine(const comParseState& state);

/// Prints an error with the text's name and line.
template <typename... Args>
void Com_ParseReportError(const comParseState& state, FormatString<Args...> format, const Args&... args) {
    Base_Print("ERROR: %s, line %d: %s\n", state.parseName, Com_TokenLine(state), Formatted<4096>(format, args...));
}

/// The next word or quoted string. Empty at the end and, unless they are allowed, after passing a line break.
std::string_view Com_ScanTokenEx(comParseState& state, bool allowLineBreaks);
inline std::string_view Com_ScanToken(comParseState& state) { return Com_ScanTokenEx(state, true); }

/// The next word, quoted string, operator or punctuation mark. Sets `tokenKind`.
std::string_view Com_ScanTypedToken(comParseState& state, bool skipNewlines);

/// Reads on until the braces, `depth` of which are open, are closed. False when the text ends first.
bool Com_SkipBlock(comParseState& state, int depth);

/// Moves past the next line break.
void Com_SkipLine(comParseState& state);

/// Drops the comments and needless white space of the terminated text in `buffer`; returns the new length.
int Com_CompactScript(std::span<char> buffer);

/// The value of "0x" and hexadecimal digits; 0xFFFFFFFF for any other text.
uint32_t Com_ParseHexLiteral(std::string_view text);
