/*
 * Sets up and tears down a bot's use of the bot library. LoadBot loads the character first, since
 * the temperament, the chat name and the names of the weight and chat files are read from it, then
 * creates the four states and fills them from those files. UnloadBot gives back the handles, with
 * the character's own as the sign that there are any.
 */
#include "game/bots/bot.h"

namespace {

/// Each bot's own, so that several answer one after another.
constexpr int32_t MIN_REPLY_DELAY_MSEC = 1000;
constexpr int32_t REPLY_DELAY_SPREAD_MSEC = 1500;

/// The indexes in "botfiles/game.h".
enum Characteristic : int32_t {
    // The values go to the library as they are, so the order must stay that of the file.
    NAME,
    GENDER,
    ITEM_WEIGHTS,
    WEAPON_WEIGHTS,
    CHAT_FILE,
    CHAT_NAME,
    AIM_ERROR,
    TURN_SPEED,
    REACTION_TIME,
    CHATTINESS,
    AGGRESSION,
};

FixedString<64> TextOf(const Bot& bot, Characteristic index) {
    FixedString<64> text;
    Syscall(gameTrap_t::BotCharString, bot.character, index, text.buffer().data(), text.buffer().size());
    return text;
}

Temperament TemperamentOf(const Bot& bot) {
    const auto upTo = [&](float max, Characteristic index) {
        return FloatSyscall(gameTrap_t::BotCharFloatBounded, bot.character, index, 0.0f, max);
    };
    return {
        .aimError = upTo(90, AIM_ERROR),
        .turnSpeed = upTo(3600, TURN_SPEED),
        .reactionMsec = static_cast<int32_t>(1000 * upTo(10, REACTION_TIME)),
        .chattiness = upTo(1, CHATTINESS),
        .aggression = upTo(1, AGGRESSION),
    };
}

/// Each call gives an error number, or 0.
bool ReadFiles(const Bot& bot) {
    // Stops at the first file that fails; the ones after it are not read.
    return !Syscall(gameTrap_t::BotReadItemWeights, bot.goalState, TextOf(bot, ITEM_WEIGHTS).c_str()) &&
           !Syscall(gameTrap_t::BotReadWeaponWeights, bot.weaponState, TextOf(bot, WEAPON_WEIGHTS).c_str()) &&
           !Syscall(gameTrap_t::BotReadChatFile, bot.chatState, TextOf(bot, CHAT_FILE).c_str(),
                    TextOf(bot, CHAT_NAME).c_str());
}

}  // namespace

bool LoadBot(Bot& bot, std::string_view characterName, float skill) {
    bot.character = Syscall(gameTrap_t::BotCharacterLoad, Join("bots/", characterName, "_c.c").c_str(), skill);
    // No state exists yet at this point, which is why UnloadBot may go by the character alone.
    if (!bot.character) return false;
    bot.temperament = TemperamentOf(bot);
    bot.replyDelayMsec = MIN_REPLY_DELAY_MSEC + RandomIndex(REPLY_DELAY_SPREAD_MSEC);
    bot.moveState = Syscall(gameTrap_t::BotNewMoveState);
    // The bot's number comes from its player, which must be set before LoadBot is called.
    bot.goalState = Syscall(gameTrap_t::BotNewGoalState, bot.number());
    bot.weaponState = Syscall(gameTrap_t::BotNewWeaponState);
    bot.chatState = Syscall(gameTrap_t::BotNewChatState);
    Syscall(gameTrap_t::BotAssignChatName, bot.chatState, NameOf(bot).c_str(), bot.number());
    Syscall(gameTrap_t::BotAssignChatGender, bot.chatState, Syscall(gameTrap_t::BotCharInt, bot.character, GENDER));
    // On a failure here the handles stay with the bot until UnloadBot gives them back.
    return ReadFiles(bot);
}

void UnloadBot(Bot& bot) {
    if (bot.character) {
        Syscall(gameTrap_t::BotDeleteChatState, bot.chatState);
        Syscall(gameTrap_t::BotDeleteWeaponState, bot.weaponState);
        Syscall(gameTrap_t::BotDeleteGoalState, bot.goalState);
        Syscall(gameTrap_t::BotDeleteMoveState, bot.moveState);
        // Released last, after the states that were set up from it.
        Syscall(gameTrap_t::BotCharacterRelease, bot.character);
    }
    // Clears the player too, which marks the slot as holding no bot.
    bot = {};
}

Name NameOf(const Bot& bot) { return Name(TextOf(bot, NAME)); }
