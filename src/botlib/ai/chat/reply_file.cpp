/*
 * Reads reply chats, which pair keys with a priority and lines, and warns about keys that work
 * against one another. BotReadReplyChatFile hands each bracket to ReadReplyChat, which reads the
 * keys with ReadKey, passes them to CheckKeys and then reads the priority and the lines. A syntax
 * error drops the whole file, while a warning drops nothing. The result is returned and not put
 * into `botReplyChats`, which BotResetReplyChatTimes works on.
 */
#include "botlib/ai/chat/reply_file.h"

#include <algorithm>

#include "botlib/ai/chat/inspection.h"
#include "botlib/host.h"

namespace {

using ReplyKeys = std::vector<ReplyKey>;

constexpr std::pair<std::string_view, ReplyKey::Kind> KEYWORDS[] = {
    {"name", ReplyKey::OWN_NAME},
    {"female", ReplyKey::FEMALE},
    {"male", ReplyKey::MALE},
    {"it", ReplyKey::NEUTER},
};

/// Follows the opening angle bracket.
std::optional<std::string> ReadBotNames(precompSource_t& source) {
    std::string names;
    do {
        const auto name = Precomp_ExpectString(source);
        if (!name) return std::nullopt;
        // <"ada", "bob"> becomes ada\bob. The separator keeps a bot's name from matching across
        // the end of one name and the start of the next.
        if (!names.empty()) names += '\\';
        names += *name;
        if (names.size() > ChatText::capacity()) return Precomp_Error(source, "list of bot names too long");
    } while (Precomp_CheckTokenString(source, ","));
    if (!Precomp_ExpectTokenString(source, ">")) return std::nullopt;
    return names;
}

std::optional<ReplyKey> ReadKey(precompSource_t& source) {
    // The prefix is optional and comes before any kind of key; without one the key is SUFFICIENT.
    const ReplyKey::Role role = Precomp_CheckTokenString(source, "&")   ? ReplyKey::REQUIRED
                                : Precomp_CheckTokenString(source, "!") ? ReplyKey::FORBIDDEN
                                                                        : ReplyKey::SUFFICIENT;
    for (const auto& [keyword, kind] : KEYWORDS) {
        if (Precomp_CheckTokenString(source, keyword)) return ReplyKey{role, kind, std::string(keyword)};
    }
    if (Precomp_CheckTokenString(source, "(")) {
        auto pieces = BotReadMatchPieces(source, ")");
        if (!pieces) return std::nullopt;
        return ReplyKey{role, ReplyKey::TEMPLATE, {}, std::move(*pieces)};
    }
    const bool isList = Precomp_CheckTokenString(source, "<");
    auto text = isList ? ReadBotNames(source) : Precomp_ExpectString(source);
    if (!text) return std::nullopt;
    return ReplyKey{role, isList ? ReplyKey::BOT_NAMES : ReplyKey::WORD, std::move(*text)};
}

// Keys of other kinds have no pieces, so the answer for them is false.
bool HasVariable(const ReplyKey& key) { return std::ranges::any_of(key.pieces, &MatchPiece::isVariable); }

/// The texts of a template key that contain the word.
std::vector<std::string_view> AlternativesContaining(const ReplyKey& key, std::string_view word) {
    std::vector<std::string_view> found;
    for (const MatchPiece& piece : key.pieces) {
        for (const std::string& alternative : piece.alternatives) {
            if (ContainsNoCase(alternative, word)) found.push_back(alternative);
        }
    }
    return found;
}

void CheckRequiredWord(const precompSource_t& source, const ReplyKeys& keys, std::string_view word) {
    for (const ReplyKey& key : keys) {
        if (key.kind != ReplyKey::TEMPLATE || key.role == ReplyKey::FORBIDDEN) continue;
        // A variable can take in the required word, so a template with one passes. Without one, a
        // text of the template has to contain the word: &"dog" with ("i like cats") draws the
        // warning, while ("i like ", 0) does not.
        if (HasVariable(key) || !AlternativesContaining(key, word).empty()) continue;
        Precomp_Warning(source, "one of the match templates does not leave space for the key %s with the & prefix",
                        word);
    }
}

void CheckForbiddenWord(const precompSource_t& source, const ReplyKeys& keys, std::string_view word) {
    for (const ReplyKey& key : keys) {
        if (key.role == ReplyKey::FORBIDDEN) continue;
        // A message with "hi there" also holds "hi", so !"hi" would rule out the chat that "hi
        // there" is meant to bring in.
        if (key.kind == ReplyKey::WORD && ContainsNoCase(key.text, word)) {
            Precomp_Warning(source, "the key %s with prefix ! is inside the key %s", word, key.text);
        }
        for (const std::string_view text : AlternativesContaining(key, word)) {
            Precomp_Warning(source, "the key %s with prefix ! is inside the match template string %s", word, text);
        }
    }
}

// Words are compared with the whole list, so this has to wait until the chat's last key is read.
void CheckKeys(const precompSource_t& source, const ReplyKeys& keys) {
    bool hasSufficientKey = false;
    bool hasSufficientWord = false;
    for (const ReplyKey& key : keys) {
        if (key.role == ReplyKey::SUFFICIENT) hasSufficientKey = true;
        if (key.kind != ReplyKey::WORD) continue;
        switch (key.role) {
            case ReplyKey::SUFFICIENT: hasSufficientWord = true; break;
            case ReplyKey::REQUIRED: CheckRequiredWord(source, keys, key.text); break;
            case ReplyKey::FORBIDDEN: CheckForbiddenWord(source, keys, key.text); break;
        }
    }
    if (!hasSufficientKey) Precomp_Warning(source, "all keys have a & or ! prefix");
    // With ["hello", ("i like ", 0)], a plain "hello" suits the chat through the word, and then
    // the template has given variable 0 no text.
    if (hasSufficientWord && std::ranges::any_of(keys, HasVariable)) {
        Precomp_Warning(
            source, "variables from the match template(s) could be invalid when outputting one of the chat messages");
    }
}

/// Follows the opening bracket.
std::optional<ReplyChat> ReadReplyChat(precompSource_t& source) {
    ReplyKeys keys;
    while (!Precomp_CheckTokenString(source, "]")) {
        auto key = ReadKey(source);
        if (!key) return std::nullopt;
        keys.push_back(std::move(*key));
        // The result is ignored because the comma is optional.
        Precomp_CheckTokenString(source, ",");
    }
    std::ranges::reverse(keys);
    CheckKeys(source, keys);

    if (!Precomp_ExpectTokenString(source, "=")) return std::nullopt;
    const auto priority = Precomp_ExpectNumber(source);
    auto lines = priority ? BotLoadChatLines(source) : std::nullopt;
    if (!lines) return std::nullopt;
    return ReplyChat{std::move(keys), *priority, std::move(*lines)};
}

}  // namespace

std::optional<ReplyChats> BotReadReplyChatFile(std::string_view fileName) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;

    ReplyChats chats;
    while (const auto token = Precomp_ReadToken(*source)) {
        if (token->text != "[") return Precomp_Error(*source, "expected [, found %s", token->text);
        auto chat = ReadReplyChat(*source);
        if (!chat) return std::nullopt;
        chats.push_back(std::move(*chat));
    }

    // BestReply moves on to another chat only for a strictly higher priority, so of two suitable
    // chats with priority 2 the one further down the file wins.
    std::ranges::reverse(chats);
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    if (botlib.developer) BotCheckReplyChatIntegrity(chats);
    if (chats.empty()) BotPrint(BOTPRINT_MESSAGE, "no rchats\n");
    return chats;
}

void BotResetReplyChatTimes() {
    for (ReplyChat& chat : botReplyChats) {
        // A rest is over once `restsUntil` is no later than the library time, which 0 satisfies
        // from time 0 on.
        for (ChatLine& line : chat.lines) line.restsUntil = 0;
    }
}
