/*
 * Turns the raw tokens of a source into those that file readers see. `ReadExpandedToken` runs
 * directives, replaces defines and drops skipped sections, `JoinStrings` merges neighbouring
 * strings, and `Precomp_ReadToken` puts the two together and remembers its result in `lastToken`.
 * The checking and expecting functions are all built on that read, so they see expanded tokens and
 * can put back only the latest one.
 */
#include "botlib/script/precompiler.h"

#include "botlib/host.h"
#include "botlib/script/defines.h"
#include "botlib/script/directives.h"
#include "botlib/script/expansion.h"

namespace {

/// The next token that directives and defines leave. Of a skipped section, only the strings are left.
std::optional<scriptToken_t> ReadExpandedToken(precompSource_t& source) {
    while (auto token = Precomp_ReadSourceToken(source)) {
        const scriptPunctuation_t punctuation = token->punctuation();
        // Tested before skipping, since the directives that end a skipped section stand inside or
        // right after it.
        if (punctuation == PUNCT_HASH || punctuation == PUNCT_MERGE) {
            if (!Precomp_RunHashDirective(source)) break;
        } else if (punctuation == PUNCT_DOLLAR) {
            if (!Precomp_RunDollarDirective(source)) break;
        } else if (token->type == TOKEN_STRING) {
            return token;
        } else if (!Precomp_IsSkipping(source)) {
            const auto* define = token->type == TOKEN_NAME ? Precomp_FindDefine(source, token->text) : nullptr;
            if (!define) return token;
            // Nothing is returned here: the loop reads on into the replacement, so defines within
            // it are expanded as well.
            if (!Precomp_ExpandDefine(source, token->text, *define)) break;
        }
    }
    return std::nullopt;
}

/// Joins `string` with those that follow it. Skipped strings take part, as stored scripts expect, but a run of nothing
/// else is dropped in favour of the token after it.
std::optional<scriptToken_t> JoinStrings(precompSource_t& source, scriptToken_t string) {
    bool allSkipped = Precomp_IsSkipping(source);
    bool tooLong = false;
    auto next = ReadExpandedToken(source);
    for (; next && next->type == TOKEN_STRING; next = ReadExpandedToken(source)) {
        // Asked after the read, so it tells whether `next` itself was skipped. One string outside
        // a skipped section is enough to keep the whole run.
        allSkipped = allSkipped && Precomp_IsSkipping(source);
        // Past the limit nothing more is appended, so a long run of skipped strings does not keep
        // growing. It becomes an error only once a string that counts has joined.
        if (!tooLong) Lex_AppendString(string, *next);
        tooLong = string.text.size() >= MAX_TOKEN - 1;
        if (tooLong && !allSkipped) return Precomp_Error(source, "string longer than MAX_TOKEN %d", MAX_TOKEN);
    }
    // An abandoned source gives no further token, so `next` is none and the string is dropped with
    // it.
    if (allSkipped || source.abandoned) return next;
    if (next) Precomp_UnreadToken(source, std::move(*next));
    return string;
}

}  // namespace

std::optional<precompSource_t> Precomp_LoadSourceFile(std::string_view name) {
    auto script = Lex_LoadScriptFile(name);
    if (!script) return std::nullopt;
    precompSource_t source = Precomp_MakeSource(std::move(*script));
    // The source gets a table of its own, so its later defines do not change the global ones.
    source.defines = Precomp_GlobalDefines();
    return source;
}

std::optional<precompSource_t> Precomp_LoadBotFile(std::string_view name) {
    Precomp_SetBaseFolder("botfiles");
    auto source = Precomp_LoadSourceFile(name);
    if (!source) BotPrint(BOTPRINT_ERROR, "counldn't load %s\n", name);
    return source;
}

std::optional<scriptToken_t> Precomp_ReadToken(precompSource_t& source) {
    auto token = ReadExpandedToken(source);
    if (token && token->type == TOKEN_STRING) token = JoinStrings(source, std::move(*token));
    if (token) source.lastToken = *token;
    return token;
}

// Goes on top of the token that `JoinStrings` may have put back, so the two come out in their old
// order. Calling it twice without a read between would give the token twice.
void Precomp_UnreadLastToken(precompSource_t& source) { Precomp_UnreadToken(source, source.lastToken); }

bool Precomp_CheckTokenString(precompSource_t& source, std::string_view text) {
    const auto token = Precomp_ReadToken(source);
    if (token && token->text != text) Precomp_UnreadLastToken(source);
    return token && token->text == text;
}

bool Precomp_ExpectTokenString(precompSource_t& source, std::string_view text) {
    const auto token = Precomp_ReadToken(source);
    if (!token) return Precomp_Error(source, "couldn't find expected %s", text);
    // The unexpected token stays consumed. String tokens keep their quotes in the text, so a
    // quoted "{" does not match a plain brace.
    if (token->text != text) return Precomp_Error(source, "expected %s, found %s", text, token->text);
    return true;
}

std::optional<scriptToken_t> Precomp_ExpectAnyToken(precompSource_t& source) {
    auto token = Precomp_ReadToken(source);
    if (!token) return Precomp_Error(source, "couldn't read expected token");
    return token;
}

std::optional<scriptToken_t> Precomp_ExpectTokenType(precompSource_t& source, scriptTokenType_t type, int32_t flags) {
    auto token = Precomp_ReadToken(source);
    if (const auto mismatch = Lex_TypeMismatch(token, type, flags)) return Precomp_Error(source, "%s", *mismatch);
    return token;
}

std::optional<std::string> Precomp_ExpectString(precompSource_t& source) {
    const auto token = Precomp_ExpectTokenType(source, TOKEN_STRING);
    return token ? std::optional(std::string(Lex_StripDoubleQuotes(token->text))) : std::nullopt;
}

std::optional<int32_t> Precomp_ExpectInteger(precompSource_t& source) {
    const auto token = Precomp_ExpectTokenType(source, TOKEN_NUMBER, NUMBER_INTEGER);
    return token ? std::optional(static_cast<int32_t>(token->intValue)) : std::nullopt;
}

std::optional<float> Precomp_ExpectNumber(precompSource_t& source) {
    const auto token = Precomp_ExpectTokenType(source, TOKEN_NUMBER);
    // Integers carry a float value too, so 3 reads as 3.0.
    return token ? std::optional(token->floatValue) : std::nullopt;
}

bool Precomp_SkipBlock(precompSource_t& source) {
    // The brace already read counts as 1: the rest of "{ a { b } c }" goes to 2, 1 and 0. Braces
    // within strings do not count, and directives and defines still take effect.
    for (int depth = 1; depth > 0;) {
        const auto token = Precomp_ExpectAnyToken(source);
        if (!token) return false;
        if (token->punctuation() == PUNCT_OPEN_BRACE) ++depth;
        if (token->punctuation() == PUNCT_CLOSE_BRACE) --depth;
    }
    return true;
}
