#include "game/bots/talking.h"

#include "base/color_code.h"

namespace {

using Line = FixedString<MAX_CHAT_MESSAGE>;

// The numbers in "botfiles/game.h".
constexpr int32_t CONTEXT_NORMAL = 1;
constexpr int32_t MESSAGE_WHERE = 1;
constexpr int32_t VARIABLE_PLAYER = 0;
constexpr int32_t VARIABLE_TOPIC = 1;

/// The kinds of `BotSendChat`. A line that was heard has the kind as its type, and is answered alike.
enum Audience : int32_t { TO_EVERYONE = 0, TO_ONE = 2 };

constexpr std::string_view CHAT_COMMAND = "chat \"";
constexpr std::string_view PRIVATE_MARK = "^7: ^6";

Line WithoutColors(std::string_view text) {
    Line plain;
    while (!text.empty()) {
        const bool isEscape = IsColorEscape(text);
        if (!isEscape) plain += text.front();
        text.remove_prefix(isEscape ? 2 : 1);
    }
    return plain;
}

Line VariableOf(const bot_chat_match_t& match, int32_t variable) {
    Line text;
    Syscall(gameTrap_t::BotMatchVariable, &match, variable, text.buffer().data(), text.buffer().size());
    return text;
}

/// Bots ignore one another, or two of them could chatter for ever.
const Player* PersonNamed(const Line& name) {
    for (const Player& player : level.players) {
        if (player.connected && !player.isBot && WithoutColors(player.name) == name) return &player;
    }
    return nullptr;
}

void Compose(const Bot& bot, const char* type, const Player& other, const char* topic) {
    Syscall(gameTrap_t::BotComposeInitialChat, bot.chatState, type, CONTEXT_NORMAL, WithoutColors(other.name).c_str(),
            topic, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void TellWhereabouts(const Bot& bot, const Player& asker) {
    Line goalName("nearest exit");
    if (bot_goal_info_t goal{}; Syscall(gameTrap_t::BotTopGoal, bot.goalState, &goal)) {
        Syscall(gameTrap_t::BotItemGoalName, goal.number, goalName.buffer().data(), goalName.buffer().size());
    }
    Compose(bot, "whereabouts", asker, goalName.c_str());
    Syscall(gameTrap_t::BotSendChat, bot.chatState, asker.number(), TO_ONE);
}

/// The person who said the line, when it is one that a template fits. Null for a bot's line.
const Player* SpeakerOf(const char* line, bot_chat_match_t& match) {
    if (!Syscall(gameTrap_t::BotMatchTemplates, line, &match, CONTEXT_NORMAL)) return nullptr;
    return PersonNamed(VariableOf(match, VARIABLE_PLAYER));
}

void Answer(const Bot& bot, const bot_console_line_t& heard) {
    bot_chat_match_t match{};
    const Player* speaker = SpeakerOf(heard.text.c_str(), match);
    if (!speaker) return;
    if (match.type == MESSAGE_WHERE) return TellWhereabouts(bot, *speaker);

    if (Syscall(gameTrap_t::BotComposeReplyChat, bot.chatState, VariableOf(match, VARIABLE_TOPIC).c_str(),
                CONTEXT_NORMAL, CONTEXT_NORMAL, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                VariableOf(match, VARIABLE_PLAYER).c_str())) {
        Syscall(gameTrap_t::BotSendChat, bot.chatState, speaker->number(), heard.type);
    }
}

}  // namespace

void Listen(const Bot& bot) {
    Text command;
    while (Syscall(gameTrap_t::BotServerCommand, bot.number(), command.buffer().data(), command.buffer().size())) {
        std::string_view said = command;
        if (!said.starts_with(CHAT_COMMAND)) continue;
        said.remove_prefix(CHAT_COMMAND.size());
        if (said.ends_with('"')) said.remove_suffix(1);
        const Audience audience = said.find(PRIVATE_MARK) != std::string_view::npos ? TO_ONE : TO_EVERYONE;
        // Each line waits in every bot's queue until the bot's reply delay is over, and all the queues share the
        // library's 1,024 records. A line that no bot answers would use them up in a crowd of bots for nothing.
        const Line line = WithoutColors(said);
        if (bot_chat_match_t match{}; SpeakerOf(line.c_str(), match)) {
            Syscall(gameTrap_t::BotAddConsoleMessage, bot.chatState, audience, line.c_str());
        }
    }
}

void Remark(const Bot& bot, const char* type, const Player& other) { Compose(bot, type, other, nullptr); }

void Talk(const Bot& bot) {
    Syscall(gameTrap_t::BotSendChat, bot.chatState, 0, TO_EVERYONE);
    // The line is in the library's time, in seconds.
    const float lastHeard = static_cast<float>(level.time - bot.replyDelayMsec) / 1000;
    bot_console_line_t heard{};
    while (Syscall(gameTrap_t::BotPeekConsoleMessage, bot.chatState, &heard) && heard.time <= lastHeard) {
        Syscall(gameTrap_t::BotDropConsoleMessage, bot.chatState, heard.handle);
        Answer(bot, heard);
    }
}
