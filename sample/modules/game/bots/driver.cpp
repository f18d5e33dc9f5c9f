#include "game/bots/driver.h"

#include <algorithm>

#include "base/text.h"
#include "game/bots/controls.h"
#include "game/bots/fighting.h"
#include "game/bots/library.h"
#include "game/bots/roaming.h"
#include "game/bots/talking.h"
#include "game/players.h"

namespace {

constexpr std::string_view DEFAULT_SKILL = "3";
constexpr int32_t MAX_THINK_MSEC = 200;

/// In each think step of a fight.
constexpr float FEINT_CHANCE = 0.1f;

/// A bot that "addbot" asked for, and that joins in a later frame.
struct BotRequest {
    Name character;
    Name skill;
};

constinit std::array<Bot, MAX_CLIENTS> bots{};
constinit bool libraryRuns = false;
constinit int32_t lastThinkTime = 0;

// In the order asked. Bots that enter in one frame would each be sent all the others' news before they had a turn to
// read any of it, and a crowd of them would overrun one another's queues of server commands.
constinit std::array<BotRequest, MAX_CLIENTS> requests{};
constinit std::size_t firstRequest = 0;
constinit std::size_t requestCount = 0;

// By slot: bots that the server brought over from the last level all at once, which enter in turn for the same reason.
// They have not read the last level's final news either.
constinit std::array<bool, MAX_CLIENTS> returning{};

/// Both go into the user information, and the character into a path as well.
bool IsPlainWord(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; });
}

void SetBotUserinfo(const Player& player, std::string_view name, std::string_view character, std::string_view skill) {
    Syscall(gameTrap_t::SetUserinfo, player.number(),
            Join("\\name\\", name, "\\character\\", character, "\\skill\\", skill).c_str());
}

void Play(Bot& bot, int32_t thinkMsec) {
    DescribeBody(bot, thinkMsec);
    ChooseEnemy(bot);
    bool movementNeedsView = false;
    if (bot.enemy && StandsItsGround(bot) && bot.state().groundEntityNum != ENTITY_NONE) {
        if (Chance(FEINT_CHANCE)) bot.dodgesLeft = !bot.dodgesLeft;
        Dodge(bot, bot.enemy->state.origin - bot.state().origin);
    } else {
        movementNeedsView = Roam(bot);
    }
    if (bot.enemy && !movementNeedsView) AimAndFire(bot);
}

void AskToRespawn(Bot& bot) {
    ForgetRoute(bot);
    Syscall(gameTrap_t::BotClearMoveState, bot.moveState);
    Syscall(gameTrap_t::BotInputAttack, bot.number());
}

void Think(Bot& bot, int32_t time, int32_t thinkMsec) {
    Syscall(gameTrap_t::BotInputClear, bot.number());
    if (bot.player->isAlive()) {
        Play(bot, thinkMsec);
    } else {
        AskToRespawn(bot);
    }
    bot.wasInPlay = bot.player->isAlive();
    Syscall(gameTrap_t::BotInputFetch, bot.number(), static_cast<float>(thinkMsec) / 1000, &bot.input);
    bot.thinkTime = time;
}

void RemarkByChance(const Player& speaker, const char* type, const Player& other) {
    const Bot& bot = bots[speaker.number()];
    if (bot.player && Chance(bot.temperament.chattiness)) Remark(bot, type, other);
}

void JoinBot(const BotRequest& request) {
    const auto& [character, skill] = request;
    const int32_t slot = Syscall(gameTrap_t::TakeBotSlot);
    if (slot < 0) return Print("There is no room for another player.\n");

    Player& player = level.players[slot];
    SetBotUserinfo(player, character, character, skill);
    if (!AdoptBot(player)) {
        Syscall(gameTrap_t::FreeBotSlot, slot);
        return Print("The bot ", character, " cannot be loaded.\n");
    }
    SetBotUserinfo(player, NameOf(bots[slot]), character, skill);
    ConnectPlayer(player, true, true);
    EnterPlayer(player);
    if (bots[slot].player) Remark(bots[slot], "greeting", player);
}

/// One a frame, so that every bot has read what the last one's entry told it before the next enters.
void EnterNextBot() {
    if (const auto waiting = std::find(returning.begin(), returning.end(), true); waiting != returning.end()) {
        *waiting = false;
        return EnterPlayer(level.players[waiting - returning.begin()]);
    }
    if (!requestCount) return;
    const BotRequest request = requests[firstRequest];
    firstRequest = (firstRequest + 1) % requests.size();
    --requestCount;
    JoinBot(request);
}

}  // namespace

void StartBots() {
    firstRequest = requestCount = 0;
    returning = {};
    libraryRuns = StartBotLibrary();
}

void StopBots() { StopBotLibrary(); }

void AddBot() {
    const Name character(Arg(1));
    const Name skill(ArgCount() > 2 ? Arg(2).view() : DEFAULT_SKILL);
    if (character.empty() || !IsPlainWord(character) || !IsPlainWord(skill)) {
        return Print("Usage: addbot <character> [skill from 1 to 5]\n");
    }
    if (!libraryRuns) return Print("Bots need bot_enable 1 before the map starts, and a map with navigation.\n");
    if (requestCount == requests.size()) return Print("There is no room for another player.\n");
    requests[(firstRequest + requestCount++) % requests.size()] = {character, skill};
}

bool AdoptBot(Player& player) {
    Bot& bot = bots[player.number()];
    const Text info = Userinfo(player.number());
    bot.player = &player;
    if (libraryRuns && LoadBot(bot, InfoValue(info, "character"), ReadNumber(InfoValue(info, "skill")))) return true;
    UnloadBot(bot);
    return false;
}

void ReturnBot(const Player& player) { returning[player.number()] = true; }

void ReleaseBot(const Player& player) {
    returning[player.number()] = false;
    UnloadBot(bots[player.number()]);
}

void RunBots(int32_t time) {
    if (!libraryRuns) return;
    const int32_t thinkMsec = std::clamp(VariableInteger("bot_thinktime"), 1, MAX_THINK_MSEC);
    bool thinks = time - lastThinkTime >= thinkMsec;
    if (thinks) {
        lastThinkTime = time;
        thinks = UpdateBotLibrary(time);
    }
    for (Bot& bot : bots) {
        if (!bot.player) continue;
        Listen(bot);
        if (thinks) Think(bot, time, thinkMsec);
        const usercmd_t command = CommandOf(bot, time);
        Syscall(gameTrap_t::BotUserCommand, bot.number(), &command);
        // Whatever sends the clients a command may have dropped this one.
        if (thinks && bot.player) Talk(bot);
    }
    EnterNextBot();
}

void TellBotsOfKill(const Player& victim, const Player& killer) {
    RemarkByChance(victim, "death", killer);
    RemarkByChance(killer, "kill", victim);
}

bool SendForItem(const Player& player, Vec3 point) {
    Bot& bot = bots[player.number()];
    return bot.player && SendBotToItem(bot, point);
}
