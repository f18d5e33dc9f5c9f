/*
 * Keeps the chat states of the bots and the word lists they share. BotChatSetup must come first,
 * since it builds the heap that BotAddConsoleMessage draws on. Heard messages enter a state's
 * queue, are peeked at from the oldest on and leave when dropped by handle. A state's one pending
 * message leaves through BotSendChat or BotTakeChatMessage.
 */
#include "botlib/ai/chat/chat_state.h"

#include <utility>

#include "base/limits.h"
#include "base/text.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/reply_file.h"
#include "botlib/ai/chat/synonyms.h"
#include "botlib/ai/state_table.h"
#include "botlib/input.h"
#include "botlib/variables.h"

namespace {

BotStateTable<bot_chat_state_t> states{"chat state handle %d out of range\n", "invalid chat state %d\n"};

// The variable may name another file, and the file name given here is its default. The result
// replaces the list even when reading fails, so a second setup does not keep the old entries.
template <typename List>
List ReadShared(std::optional<List> (*read)(std::string_view), std::string_view variable, std::string_view fileName) {
    return read(BotVar_EnsureText(variable, fileName)).value_or(List{});
}

ChatText TakeMessage(bot_chat_state_t& state) {
    BotStripTildes(state.message);
    return std::exchange(state.message, {});
}

}  // namespace

botlibError_t BotChatSetup() {
    botSynonyms = ReadShared(BotReadSynonymFile, "synfile", "syn.c");
    botRandomStrings = ReadShared(BotReadRandomStringFile, "rndfile", "rnd.c");
    botMatchTemplates = ReadShared(BotReadMatchFile, "matchfile", "match.c");
    const bool mayReply = BotVar_EnsureNumber("nochat", "0") == 0;
    botReplyChats = mayReply ? ReadShared(BotReadReplyChatFile, "rchatfile", "rchat.c") : ReplyChats{};

    // States outlive a second setup, but the heap that their queues are in does not.
    for (int handle = 1; handle <= MAX_BOT_STATES; ++handle) {
        if (bot_chat_state_t* state = states.peek(handle)) state->heard.clear();
    }
    // Clearing a queue walks its old records, so it must come before this call, which frees them.
    // Only this step can fail the setup.
    return BotConsoleHeapSetup() ? BOTERR_NONE : BOTERR_CHAT_LOAD;
}

void BotChatShutdown() {
    // The states go first, so that no queue is left pointing into the freed heap.
    states.clear();
    BotInitialChatCacheFree();
    BotConsoleHeapFree();
    botMatchTemplates.clear();
    botRandomStrings.clear();
    botSynonyms.clear();
    botReplyChats.clear();
}

int BotNewChatState() { return states.create(); }

void BotDeleteChatState(int handle) {
    // Gives the queue's records back; otherwise the other bots would be short of them until the
    // heap is rebuilt.
    if (bot_chat_state_t* state = states.peek(handle)) state->heard.clear();
    states.destroy(handle);
}

bot_chat_state_t* BotChatStateGet(int handle) { return states.find(handle); }

void BotAssignChatGender(int handle, int gender) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state) return;
    // A number such as 7 must not reach the enum, so it becomes neuter.
    const bool isKnown = gender == CHAT_GENDER_FEMALE || gender == CHAT_GENDER_MALE;
    state->gender = isKnown ? static_cast<ChatGender>(gender) : CHAT_GENDER_NEUTER;
}

void BotAssignChatName(int handle, std::string_view name, int client) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state) return;
    state->name = name;
    state->client = client;
}

void BotAddConsoleMessage(int handle, int type, std::string_view text) {
    if (bot_chat_state_t* state = BotChatStateGet(handle)) state->heard.add(type, text);
}

void BotDropConsoleMessage(int handle, int message) {
    if (bot_chat_state_t* state = BotChatStateGet(handle)) state->heard.drop(message);
}

int BotConsoleMessageCount(int handle) {
    const bot_chat_state_t* state = BotChatStateGet(handle);
    return state ? state->heard.size() : 0;
}

// The message stays in the queue until its handle is dropped, so repeated calls give the same one.
int BotPeekConsoleMessage(int handle, bot_console_line_t& line) {
    const bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state || !state->heard.oldest()) return 0;
    line = *state->heard.oldest();
    return line.handle;
}

int BotPendingChatLength(int handle) {
    const bot_chat_state_t* state = BotChatStateGet(handle);
    // Counted before BotStripTildes has run, so the text sent may be shorter.
    return state ? static_cast<int>(state->message.length()) : 0;
}

void BotSendChat(int handle, int targetClient, int kind) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state || state->message.empty()) return;

    // The command runs the game module, which may delete the state, so the state is done with first.
    const ChatText message = TakeMessage(*state);
    if (BotVar_GetNumber("bot_testichat") != 0) return BotPrint(BOTPRINT_MESSAGE, "%s\n", message);
    // The state is last read for the arguments, before the command runs; the message is a local
    // copy and outlives it.
    switch (kind) {
        case CHAT_TO_TEAM: return BotInputSayTeam(state->client, message);
        case CHAT_TO_CLIENT:
            return BotInputCommand(state->client, Formatted<MAX_STRING_CHARS>("tell %d %s", targetClient, message));
        default: return BotInputSay(state->client, message);
    }
}

void BotTakeChatMessage(int handle, std::span<char> buffer) {
    bot_chat_state_t* state = BotChatStateGet(handle);
    if (!state) return;
    // Taken even when the buffer is empty, so the message is used up either way.
    const ChatText message = TakeMessage(*state);
    if (!buffer.empty()) Zx_strncpyz(buffer, message);
}
