/*
 * Recognises punctuation, builds and joins string tokens, and words the message for a token of the
 * wrong type. Punctuation numbers come from positions in one table, which therefore has to keep
 * the order of scriptPunctuation_t. No state is kept between calls; results are returned, except
 * that Lex_AppendString changes its first argument.
 */
#include "botlib/script/token.h"

#include <array>

#include "base/format.h"

namespace {

/// By number. No entry comes after a shorter one, so the first match is the longest.
// clang-format off
constexpr auto PUNCTUATIONS = std::to_array<std::string_view>({
    ">>=", "<<=", "...",
    "##", "&&", "||", ">=", "<=", "==", "!=", "*=", "/=", "%=", "+=", "-=", "++", "--", "&=", "|=", "^=", ">>", "<<",
    "->", "::", ".*",
    "*", "/", "%", "+", "-", "=", "&", "|", "^", "~", "!", ">", "<", ".", ",", ";", ":", "?", "(", ")", "{", "}",
    "[", "]", "\\", "#", "$",
});
// clang-format on
static_assert(PUNCTUATIONS.size() == PUNCT_DOLLAR);

// Indexed by scriptTokenType_t in Lex_TypeMismatch, so the order must follow that enum.
constexpr std::array<std::string_view, 6> TYPE_NAMES = {"", "string", "literal", "number", "name", "punctuation"};

struct FlagWord {
    int32_t flag;
    std::string_view word;
};
constexpr FlagWord BASE_WORDS[] = {
    {NUMBER_DECIMAL, "decimal"}, {NUMBER_HEX, "hex"}, {NUMBER_OCTAL, "octal"}, {NUMBER_BINARY, "binary"}};
// The leading spaces let these words be appended straight after a base, as in "decimal integer".
constexpr FlagWord TRAIT_WORDS[] = {
    {NUMBER_LONG, " long"}, {NUMBER_UNSIGNED, " unsigned"}, {NUMBER_FLOAT, " float"}, {NUMBER_INTEGER, " integer"}};

std::string DescribeNumber(int32_t flags) {
    std::string description;
    for (const FlagWord& base : BASE_WORDS) {
        if (flags & base.flag) description = base.word;
    }
    for (const FlagWord& trait : TRAIT_WORDS) {
        if (flags & trait.flag) description += trait.word;
    }
    return description;
}

std::string_view StripQuotes(std::string_view text, char quote) {
    if (text.starts_with(quote)) text.remove_prefix(1);
    if (text.ends_with(quote)) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view Lex_StripDoubleQuotes(std::string_view text) { return StripQuotes(text, '"'); }
std::string_view Lex_StripSingleQuotes(std::string_view text) { return StripQuotes(text, '\''); }

std::optional<scriptToken_t> Lex_MatchPunctuation(std::string_view text) {
    // The calls of front() below need at least one character.
    if (text.empty()) return std::nullopt;
    for (int index = 0; index < std::ssize(PUNCTUATIONS); ++index) {
        const std::string_view candidate = PUNCTUATIONS[index];
        if (candidate.front() == text.front() && text.starts_with(candidate)) {
            // Subtypes start at 1, since 0 is PUNCT_NONE. For ">>5" the entry ">>=" fails and ">>"
            // matches at index 20, giving 21, which is PUNCT_SHIFT_RIGHT.
            return scriptToken_t{std::string(candidate), TOKEN_PUNCTUATION, index + 1};
        }
    }
    return std::nullopt;
}

scriptToken_t Lex_MakeString(std::string_view contents) {
    scriptToken_t string{"\"", TOKEN_STRING};
    (string.text += contents) += '"';
    // The length includes both quotes, so the contents ab give 4.
    string.subtype = static_cast<int32_t>(string.text.size());
    return string;
}

void Lex_AppendString(scriptToken_t& string, const scriptToken_t& tail) {
    // The contents are copied before the token changes, so both arguments may be the same token.
    // Joining "ab" and "cd" gives "abcd" with subtype 6; the line and whitespace details stay
    // those of the first.
    std::string contents(Lex_StripDoubleQuotes(string.text));
    scriptToken_t joined = Lex_MakeString(contents += Lex_StripDoubleQuotes(tail.text));
    string.text = std::move(joined.text);
    string.subtype = joined.subtype;
}

std::optional<std::string> Lex_TypeMismatch(const std::optional<scriptToken_t>& token, scriptTokenType_t type,
                                            int32_t flags) {
    if (!token) return "couldn't read expected token";
    if (token->type != type) {
        return std::string(Formatted<MAX_TOKEN>("expected a %s, found %s", TYPE_NAMES[type], token->text));
    }
    // Every requested bit must be present, and flags of 0 accept any number. Punctuation is
    // compared as a whole value instead.
    if (type == TOKEN_NUMBER && (token->subtype & flags) != flags) {
        return std::string(Formatted<MAX_TOKEN>("expected %s, found %s", DescribeNumber(flags), token->text));
    }
    if (type == TOKEN_PUNCTUATION && token->subtype != flags) {
        return std::string(Formatted<MAX_TOKEN>("found %s", token->text));
    }
    return std::nullopt;
}
