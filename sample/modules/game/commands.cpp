/*
 * Runs typed commands by their first word: one function serves players, the other the console, and
 * both read arguments from the current command line instead of taking them as parameters. A player
 * number among the arguments is resolved in one place, which gives null unless that player is
 * connected.
 */
#include "game/commands.h"

#include "game/bots/driver.h"
#include "game/combat.h"
#include "game/players.h"

namespace {

/// Keeps a command well within what every client can take.
constexpr std::size_t MAX_CHAT_CHARS = 150;

// Rounds halves away from zero, since the cast alone cuts toward zero: 2.6 becomes 3.1 and then 3,
// -2.6 becomes -3.1 and then -3.
int32_t Whole(float value) { return static_cast<int32_t>(value + (value < 0 ? -0.5f : 0.5f)); }

/// The player whose number is the first argument, or null.
Player* PlayerByArg() {
    const int32_t number = Whole(ReadNumber(Arg(1)));
    // The range test comes first, so that a negative or too large number never indexes the array.
    return number >= 0 && number < MAX_CLIENTS && level.players[number].connected ? &level.players[number] : nullptr;
}

// `firstWord` is the argument where the message starts: 1 for "say", but 2 for "tell", whose
// argument 1 is the listener. Without words nothing is sent.
void Chat(const Player& speaker, int32_t listener, int firstWord) {
    Text words = JoinArgs(firstWord);
    if (words.empty()) return;
    words.truncate(MAX_CHAT_CHARS);
    const bool isPublic = listener == EVERY_CLIENT;
    // A listen server shares its console with the host's client, whose client-game module prints every chat line.
    if (isPublic && VariableInteger("dedicated")) Print("say: ", speaker.name, ": ", words, "\n");
    SendCommand(listener, "chat", speaker.name, isPublic ? "^7: ^2" : "^7: ^6", words);
}

void ListPlayers() {
    for (const Player& player : level.players) {
        if (!player.inWorld) continue;
        const playerState_t& state = player.state;
        Print(player.number(), " ", player.name, "^7: at ", Whole(state.origin.x), " ", Whole(state.origin.y), " ",
              Whole(state.origin.z), ", health ", state.stats[STAT_HEALTH], ", ammo ", state.ammo[WEAPON_BEAM],
              ", score ", state.persistant[PERSISTENT_SCORE], "\n");
    }
}

void Place() {
    Player* player = PlayerByArg();
    // The command word counts as an argument, so 5 means a player number and three coordinates,
    // with the yaw still optional.
    if (ArgCount() < 5 || !player || !player->inWorld) return Print("Usage: place <player number> <x> <y> <z> [yaw]\n");
    PlacePlayer(*player, ReadVector(JoinArgs(2)), {0, ReadNumber(Arg(5)), 0});
}

void Fetch() {
    const Player* player = PlayerByArg();
    // The order matters: SendForItem runs only once the player is known to exist, and its refusal
    // also ends in the usage text.
    if (ArgCount() < 5 || !player || !SendForItem(*player, ReadVector(JoinArgs(2)))) {
        Print("Usage: fetch <bot's player number> <x> <y> <z>, for the item nearest to there\n");
    }
}

}  // namespace

void RunClientCommand(Player& player) {
    const Text word = Arg(0);
    if (word == "say" || word == "say_team") {
        Chat(player, EVERY_CLIENT, 1);
    } else if (word == "tell") {
        if (const Player* listener = PlayerByArg()) Chat(player, listener->number(), 2);
    } else if (word == "kill") {
        // As their own attacker, the player loses by this death. Respawning and refills never
        // raise health above MAX_HEALTH, so this much damage is enough.
        Hurt(player, player, MAX_HEALTH);
    } else {
        SendCommand(player.number(), "print", "Unknown command ", Name(word), "\n");
    }
}

bool RunConsoleCommand() {
    const Text word = Arg(0);
    if (word == "players") {
        ListPlayers();
    } else if (word == "place") {
        Place();
    } else if (word == "addbot") {
        AddBot();
    } else if (word == "fetch") {
        Fetch();
    } else {
        return false;
    }
    return true;
}
