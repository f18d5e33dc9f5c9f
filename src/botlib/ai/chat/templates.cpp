/*
 * Parses match templates and holds messages against them. A template is a row of pieces, and
 * matching walks the message once from left to right without going back, so a variable's end is
 * known only when the next text is found. Variables are kept as offsets and lengths into the
 * record's own message, which may therefore be appended to but not otherwise changed while they
 * are in use. Reading returns a new list, whereas `BotMatchTemplates` goes through the shared
 * `botMatchTemplates`.
 */
#include "botlib/ai/chat/templates.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "botlib/host.h"

namespace {

// An empty string is accepted as an alternative and makes the piece optional.
std::optional<MatchPiece> ReadAlternatives(precompSource_t& source) {
    MatchPiece piece;
    do {
        auto text = Precomp_ExpectString(source);
        if (!text) return std::nullopt;
        piece.alternatives.push_back(std::move(*text));
    } while (Precomp_CheckTokenString(source, "|"));
    return piece;
}

/// Whether nothing need stand between this piece's start and a variable after it.
bool CannotSeparate(const MatchPiece& piece) {
    return piece.isVariable() || std::ranges::any_of(piece.alternatives, &std::string::empty);
}

std::optional<MatchPiece> ReadPiece(precompSource_t& source, const MatchPieces& before) {
    const auto token = Precomp_ExpectAnyToken(source);
    if (!token) return std::nullopt;
    if (token->type == TOKEN_STRING) {
        // The string goes back so that `ReadAlternatives` can read it as its first one.
        Precomp_UnreadLastToken(source);
        return ReadAlternatives(source);
    }
    if (!token->isInteger()) return Precomp_Error(source, "invalid token %s", token->text);
    // `BotMatchPieces` uses the number as an index without a check of its own, so this one keeps
    // it in range.
    if (token->intValue >= MAX_MATCH_VARIABLES) {
        return Precomp_Error(source, "can't have more than %d match variables", MAX_MATCH_VARIABLES);
    }
    // In `0, "x" | "", 1` the text may be missing, and then nothing would show where variable 0
    // ends and variable 1 begins.
    if (!before.empty() && CannotSeparate(before.back())) {
        return Precomp_Error(source, "not allowed to have adjacent variables");
    }
    return MatchPiece{.variable = static_cast<int>(token->intValue)};
}

std::optional<MatchTemplate> ReadTemplate(precompSource_t& source, uint32_t context) {
    auto pieces = BotReadMatchPieces(source, "=");
    if (!pieces || !Precomp_ExpectTokenString(source, "(")) return std::nullopt;
    const auto type = Precomp_ExpectInteger(source);
    if (!type || !Precomp_ExpectTokenString(source, ",")) return std::nullopt;
    const auto subtype = Precomp_ExpectInteger(source);
    if (!subtype || !Precomp_ExpectTokenString(source, ")")) return std::nullopt;
    return MatchTemplate{context, *type, *subtype, std::move(*pieces)};
}

/// A block's last template needs no semicolon, and the end of the file closes a block as well as a brace does.
bool ReadBlock(precompSource_t& source, uint32_t context, MatchTemplates& templates) {
    if (!Precomp_ExpectTokenString(source, "{")) return false;
    while (const auto token = Precomp_ReadToken(source)) {
        // Looking for the brace before a template allows an empty block, and a semicolon after the
        // last template.
        if (token->punctuation() == PUNCT_CLOSE_BRACE) break;
        Precomp_UnreadLastToken(source);
        auto matchTemplate = ReadTemplate(source, context);
        if (!matchTemplate) return false;
        templates.push_back(std::move(*matchTemplate));
        if (Precomp_CheckTokenString(source, "}")) break;
        if (!Precomp_ExpectTokenString(source, ";")) return false;
    }
    return true;
}

/// A start beyond 127 wraps to a negative one, which reads as unset.
bot_match_variable_t VariableAt(std::size_t start, std::size_t length) {
    return {.start = static_cast<int8_t>(start), .length = static_cast<int32_t>(length)};
}

struct Occurrence {
    std::size_t offset;
    std::size_t length;
};

/// The first alternative that `text` begins with or, when a variable may take up what comes before, that it contains.
std::optional<Occurrence> FindAlternative(const MatchPiece& piece, std::string_view text, bool anywhere) {
    // The order in the file decides, not the place in the message: with "a" before "b", the text
    // "b a" gives the "a" at 2. An empty alternative fits at once, so those after it are never
    // tried.
    for (const std::string& alternative : piece.alternatives) {
        if (StartsWithNoCase(text, alternative)) return Occurrence{0, alternative.size()};
        if (!anywhere) continue;
        if (const auto offset = Zx_strstrNoCase(text, alternative)) return Occurrence{*offset, alternative.size()};
    }
    return std::nullopt;
}

}  // namespace

std::optional<MatchPieces> BotReadMatchPieces(precompSource_t& source, std::string_view end) {
    MatchPieces pieces;
    do {
        auto piece = ReadPiece(source, pieces);
        if (!piece) return std::nullopt;
        pieces.push_back(std::move(*piece));
        // The end token is tried before the comma, so a comma must be followed by another piece.
        if (Precomp_CheckTokenString(source, end)) return pieces;
    } while (Precomp_ExpectTokenString(source, ","));
    return std::nullopt;
}

std::optional<MatchTemplates> BotReadMatchFile(std::string_view fileName) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;

    MatchTemplates templates;
    // Blocks stand side by side, each with its own context, and don't nest as those of synonyms
    // do.
    while (const auto context = Precomp_ReadToken(*source)) {
        if (!context->isInteger()) return Precomp_Error(*source, "expected integer, found %s", context->text);
        if (!ReadBlock(*source, context->intValue, templates)) return std::nullopt;
    }
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return templates;
}

bot_chat_match_t BotMatchRecordFor(std::string_view text) {
    bot_chat_match_t match{};
    match.message = text;
    // A start of 0 is a real place in the message, so only a negative one can mean unset.
    match.variables.fill({.start = -1});
    return match;
}

// With the pieces `0, ": wait ", "at the ", 1`, the message "Bob: wait at the door" is taken apart
// like this: ": wait " is found at 3, so variable 0 is "Bob" and the position becomes 10. "at the
// " must then stand right there, which leads to 17, and variable 1 takes the remaining 4
// characters, "door".
bool BotMatchPieces(const MatchPieces& pieces, bot_chat_match_t& match) {
    const std::string_view message = match.message;
    // Variables are set in a copy, so a failed match leaves the record unchanged and
    // `BotMatchTemplates` can try the next template on it without a reset.
    auto variables = match.variables;
    std::size_t position = 0;
    bot_match_variable_t* pending = nullptr;  // It starts at `position`, and ends where a text is next found.

    for (const MatchPiece& piece : pieces) {
        if (piece.isVariable()) {
            pending = &variables[piece.variable];
            continue;
        }
        const auto found = FindAlternative(piece, message.substr(position), pending != nullptr);
        if (!found) return false;
        // An empty alternative ends nothing: a pending variable stays open and runs on to the next
        // text that is found.
        if (found->length == 0) continue;
        // Clearing `pending` makes the next text piece match right at the new position instead of
        // anywhere.
        if (pending) *std::exchange(pending, nullptr) = VariableAt(position, found->offset);
        position += found->offset + found->length;
    }

    // A variable at the end takes whatever is left, even nothing. Without one, leftover text means
    // that the template doesn't cover the message.
    if (pending) *pending = VariableAt(position, message.size() - position);
    if (!pending && position != message.size()) return false;
    match.variables = variables;
    return true;
}

bool BotMatchTemplates(std::string_view text, bot_chat_match_t& match, uint32_t context) {
    // The cut comes before the newlines are removed, so what is kept never ends in one.
    text = text.substr(0, match.message.capacity());
    while (text.ends_with('\n')) text.remove_suffix(1);
    // The caller's record is overwritten even when no template fits. It then holds the message
    // with no variable set.
    match = BotMatchRecordFor(text);

    for (const MatchTemplate& candidate : botMatchTemplates) {
        if (!(candidate.context & context) || !BotMatchPieces(candidate.pieces, match)) continue;
        match.type = candidate.type;
        match.subtype = candidate.subtype;
        return true;
    }
    return false;
}

void BotAppendMatchVariables(bot_chat_match_t& match, const BotChatVariables& variables) {
    for (std::size_t number = 0; number < variables.size(); ++number) {
        const auto& text = variables[number];
        if (!text) continue;
        // The length is measured from what was really added. If only 3 characters of a 5-character
        // text fit, the variable gets length 3. Variables set earlier stay valid, since the
        // message only grows at its end.
        const std::size_t start = match.message.length();
        match.message += *text;
        match.variables[number] = VariableAt(start, match.message.length() - start);
    }
}

std::string_view BotMatchVariableText(const bot_chat_match_t& match, int variable) {
    const bot_match_variable_t& place = match.variables[variable];
    if (place.start < 0 || place.length < 0) return {};
    // A length that runs past the message's end is cut to what is there.
    return TextFrom(match.message, static_cast<uint8_t>(place.start)).substr(0, place.length);
}

void BotMatchVariable(const bot_chat_match_t& match, int variable, std::span<char> buffer) {
    const bool exists = IsIndex(variable, MAX_MATCH_VARIABLES);
    if (!exists) BotPrint(BOTPRINT_FATAL, "BotMatchVariable: variable out of range\n");
    // A wrong number still leaves an empty, terminated string in the buffer. Only a buffer of no
    // size, which can't hold a terminator, is left alone.
    if (!buffer.empty()) Zx_strncpyz(buffer, exists ? BotMatchVariableText(match, variable) : std::string_view());
}
