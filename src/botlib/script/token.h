// The tokens of the script language, and how a reader of them reports failure.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/botlib_script.h"

/// A punctuation's subtype. Modules see these numbers.
enum scriptPunctuation_t : int32_t {
    PUNCT_NONE,
    PUNCT_SHIFT_RIGHT_ASSIGN,
    PUNCT_SHIFT_LEFT_ASSIGN,
    PUNCT_ELLIPSIS,
    PUNCT_MERGE,
    PUNCT_LOGICAL_AND,
    PUNCT_LOGICAL_OR,
    PUNCT_GREATER_EQUAL,
    PUNCT_LESS_EQUAL,
    PUNCT_EQUAL,
    PUNCT_NOT_EQUAL,
    PUNCT_MULTIPLY_ASSIGN,
    PUNCT_DIVIDE_ASSIGN,
    PUNCT_MODULO_ASSIGN,
    PUNCT_ADD_ASSIGN,
    PUNCT_SUBTRACT_ASSIGN,
    PUNCT_INCREMENT,
    PUNCT_DECREMENT,
    PUNCT_AND_ASSIGN,
    PUNCT_OR_ASSIGN,
    PUNCT_XOR_ASSIGN,
    PUNCT_SHIFT_RIGHT,
    PUNCT_SHIFT_LEFT,
    PUNCT_ARROW,
    PUNCT_SCOPE,
    PUNCT_DOT_STAR,
    PUNCT_MULTIPLY,
    PUNCT_DIVIDE,
    PUNCT_MODULO,
    PUNCT_PLUS,
    PUNCT_MINUS,
    PUNCT_ASSIGN,
    PUNCT_BIT_AND,
    PUNCT_BIT_OR,
    PUNCT_BIT_XOR,
    PUNCT_BIT_NOT,
    PUNCT_LOGICAL_NOT,
    PUNCT_GREATER,
    PUNCT_LESS,
    PUNCT_DOT,
    PUNCT_COMMA,
    PUNCT_SEMICOLON,
    PUNCT_COLON,
    PUNCT_QUESTION,
    PUNCT_OPEN_PAREN,
    PUNCT_CLOSE_PAREN,
    PUNCT_OPEN_BRACE,
    PUNCT_CLOSE_BRACE,
    PUNCT_OPEN_BRACKET,
    PUNCT_CLOSE_BRACKET,
    PUNCT_BACKSLASH,
    PUNCT_HASH,
    PUNCT_DOLLAR,
};

struct scriptToken_t {
    /// Shorter than `MAX_TOKEN`, without NULs. Strings and literals keep their quotes.
    std::string text;
    scriptTokenType_t type = TOKEN_NONE;
    /// A number's `NUMBER_` bits, a punctuation's number, or else the length of the text.
    int32_t subtype = 0;
    uint32_t intValue = 0;  // Numbers have no sign: a minus is a token of its own.
    float floatValue = 0;
    int line = 0;
    int linesCrossed = 0;  // Since the token before.
    bool followsWhitespace = false;

    scriptPunctuation_t punctuation() const {
        return type == TOKEN_PUNCTUATION ? static_cast<scriptPunctuation_t>(subtype) : PUNCT_NONE;
    }
    bool isInteger() const { return type == TOKEN_NUMBER && (subtype & NUMBER_INTEGER); }
    bool isFloat() const { return type == TOKEN_NUMBER && (subtype & NUMBER_FLOAT); }
};

using TokenList = std::vector<scriptToken_t>;

/// What reporting a script error gives: `false` or an empty optional, so that a reader can report and return at once.
struct ScriptFailure {
    template <std::same_as<bool> Bool>
    operator Bool() const {
        return false;
    }
    template <typename T>
    operator std::optional<T>() const {
        return std::nullopt;
    }
};

/// The text without one quote at each end, where it has them.
std::string_view Lex_StripDoubleQuotes(std::string_view text);
std::string_view Lex_StripSingleQuotes(std::string_view text);

/// The longest punctuation that the text begins with.
std::optional<scriptToken_t> Lex_MatchPunctuation(std::string_view text);

/// A string token with this between its quotes.
scriptToken_t Lex_MakeString(std::string_view contents);

/// Appends a string token's contents to another's.
void Lex_AppendString(scriptToken_t& string, const scriptToken_t& tail);

/// The error message when there is no token or it is not of the type. `flags` are the bits that a number must have,
/// or the punctuation's number.
std::optional<std::string> Lex_TypeMismatch(const std::optional<scriptToken_t>& token, scriptTokenType_t type,
                                            int32_t flags);
