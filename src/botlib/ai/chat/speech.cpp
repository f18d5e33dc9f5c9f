/*
 * Chooses and composes what a bot says, both to start a conversation and in reply to a message. An
 * initial chat goes from FindType through the pick of a line to BotComposeChatMessage; a reply
 * goes through BestReply, which tests the keys of the reply chats against the message. The result
 * lands in the state's `message`, which stays as it was when no line is found. BotReadChatFile has
 * to succeed before a state has initial chats from it, while replies come from the shared
 * `botReplyChats`.
 */
#include "botlib/ai/chat/speech.h"

#include <algorithm>

#include "base/text.h"
#include "botlib/ai/chat/chat_state.h"
#include "botlib/ai/chat/construction.h"
#include "botlib/ai/chat/reply_file.h"
#include "botlib/host.h"
#include "botlib/variables.h"

namespace {

void BotReleaseInitialChats(bot_chat_state_t& state) { state.initialChats.reset(); }

ChatType* FindType(const bot_chat_state_t& state, std::string_view name) {
    return state.initialChats ? FindNamed(*state.initialChats, name) : nullptr;
}

const ChatLine* BotPickInitialChatMessage(const bot_chat_state_t& state, std::string_view typeName) {
    ChatType* type = FindType(state, typeName);
    if (!type || type->lines.empty()) return nullptr;
    ChatLine* line = BotPickRestedLine(type->lines);
    // With no line rested, the one whose rest ends first is taken: of rests until 30, 25 and 40,
    // the second. Its rest is not renewed.
    if (!line) return &*std::ranges::min_element(type->lines, {}, &ChatLine::restsUntil);
    line->markUsed();
    return line;
}

bool KeyMatches(const ReplyKey& key, const bot_chat_state_t& state, bot_chat_match_t& match) {
    switch (key.kind) {
        case ReplyKey::OWN_NAME: return ContainsNoCase(match.message, state.name);
        case ReplyKey::WORD: return BotFindWord(match.message, key.text).has_value();
        case ReplyKey::TEMPLATE: return BotMatchPieces(key.pieces, match);
        case ReplyKey::BOT_NAMES: return ContainsNoCase(key.text, state.name);
        case ReplyKey::FEMALE: return state.gender == CHAT_GENDER_FEMALE;
        case ReplyKey::MALE: return state.gender == CHAT_GENDER_MALE;
        case ReplyKey::NEUTER: return state.gender == CHAT_GENDER_NEUTER;
    }
    return false;
}

bool Suits(const ReplyChat& chat, const bot_chat_state_t& state, bot_chat_match_t& match) {
    bool suits = false;
    for (const ReplyKey& key : chat.keys) {
        const bool matches = KeyMatches(key, state, match);
        // A match fails the chat on a forbidden key, a miss on a required one. The loop cannot
        // stop at the first sufficient match, because a later key may still rule the chat out.
        // With ["hello", &female, !name], a plain "hello" suits a female bot but not a male one,
        // and a greeting that contains the bot's name does not suit.
        if (key.role == (matches ? ReplyKey::FORBIDDEN : ReplyKey::REQUIRED)) return false;
        if (key.role == ReplyKey::SUFFICIENT && matches) suits = true;
    }
    return suits;
}

struct Reply {
    ReplyChat* chat;
    ChatLine* line;
    bot_chat_match_t match;
};

/// Each chat that beats the best so far draws its line at once, so that the dice are thrown as often as there are
/// better chats.
std::optional<Reply> BestReply(const bot_chat_state_t& state, std::string_view message) {
    bot_chat_match_t match = BotMatchRecordFor(message);
    std::optional<Reply> best;
    // Lies below 0 so that a chat of priority 0 can win.
    float bestPriority = -1;
    for (ReplyChat& chat : botReplyChats) {
        if (!Suits(chat, state, match) || chat.lines.empty() || chat.priority <= bestPriority) continue;
        ChatLine* rested = BotPickRestedLine(chat.lines);
        // `match` is shared by the chats tried, so the best one keeps a copy as it stood when it
        // suited. With no rested line the front one is taken, which is the last in the file; the
        // check for empty lines above guards that access.
        best = {&chat, rested ? rested : &chat.lines.front(), match};
        bestPriority = chat.priority;
    }
    return best;
}

// Marks no line as used, and leaves the last one composed in the state's message.
void PrintEveryLine(bot_chat_state_t& state, const ReplyChat& chat, const ChatIngredients& ingredients) {
    for (const ChatLine& line : chat.lines) {
        state.message = BotComposeChatMessage(line.text, ingredients);
        BotStripTildes(state.message);
        BotPrint(BOTPRINT_MESSAGE, "%s\n", state.message);
    }
}

}  // namespace

botlibError_t BotReadChatFile(int handle, std::string_view fileName, std::string_view chatName) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state) return BOTERR_CHAT_LOAD;
    // Dropping the old chats first lets them be freed before new ones are read, if nothing else
    // holds them.
    BotReleaseInitialChats(*state);
    state->initialChats = BotLoadInitialChats(fileName, chatName);
    return state->initialChats ? BOTERR_NONE : BOTERR_CHAT_LOAD;
}

int BotInitialChatCount(int handle, std::string_view type) {
    const bot_chat_state_t* state = BotChatStateGet(handle);
    const ChatType* found = state ? FindType(*state, type) : nullptr;
    if (!found) return 0;
    if (BotVar_GetNumber("bot_testichat") != 0) {
        BotPrint(BOTPRINT_MESSAGE, "%s has %d chat lines\n", type, found->lines.size());
        BotPrint(BOTPRINT_MESSAGE, "-------------------\n");
    }
    return static_cast<int>(found->lines.size());
}

void BotComposeInitialChat(int handle, std::string_view type, uint32_t messageContext,
                           const BotChatVariables& variables) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    const ChatLine* line = state ? BotPickInitialChatMessage(*state, type) : nullptr;
    if (!line) return;
    // There is no message to match, so the variables come from the caller alone.
    bot_chat_match_t match = BotMatchRecordFor("");
    BotAppendMatchVariables(match, variables);
    state->message = BotComposeChatMessage(line->text, {match, messageContext});
}

bool BotComposeReplyChat(int handle, std::string_view message, uint32_t messageContext, uint32_t variableContext,
                         const BotChatVariables& variables) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    auto reply = state ? BestReply(*state, message) : std::nullopt;
    if (!reply) return false;
    // Added after the choice, so the caller's variables play no part in matching. `ingredients`
    // refers to this match, so `reply` has to outlive it.
    BotAppendMatchVariables(reply->match, variables);
    const ChatIngredients ingredients{reply->match, messageContext, variableContext, true};

    if (BotVar_GetNumber("bot_testrchat") != 0) {
        PrintEveryLine(*state, *reply->chat, ingredients);
        return true;
    }
    // A line taken for want of a rested one is marked too, which starts its rest afresh.
    reply->line->markUsed();
    state->message = BotComposeChatMessage(reply->line->text, ingredients);
    return true;
}
