// The sample game's rules, on the server: everyone against everyone with one weapon.
#include "game/bots/driver.h"
#include "game/combat.h"
#include "game/commands.h"
#include "game/map_entities.h"
#include "game/movers.h"
#include "game/players.h"
#include "shared/player_slots.h"

constinit const CommonCalls COMMON_CALLS = CommonCallsOf<gameTrap_t>();

namespace {

constinit bool restartedInPlace = false;  // The level began again with its players still connected.

/// The user interface makes room before a client's first map. A dedicated server has none, and starts its first map
/// again.
void MakeRoomForPlayers() {
    if (!RaiseMaxClients()) return;
    // A level cannot restart in the frame that started it. Commands that follow the map's wait too.
    RunCommand(EXEC_INSERT, "wait 4; map_restart 0");
}

void Init(int32_t time, uint32_t seed, bool restart) {
    restartedInPlace = restart;
    BeginLevel(time, seed);
    InitCombat();
    SpawnMapEntities();
    SetConfigstring(CONFIG_RESTART_TIME, {});
    StartBots();
    MakeRoomForPlayers();
}

/// The server's picture of the world outlasts a restart in place.
void Shutdown() {
    StopBots();
    for (Entity& entity : AllEntities()) {
        ShutDoor(entity);
        Unlink(entity);
    }
}

/// Gives the reason for a refusal, or null. A restart in place sends the clients every change at once, which would
/// come on top of the news that they had no frame to read: those whom it keeps are each announced as they enter,
/// which a crowd of bots does one a frame.
const char* Admit(Player& player, bool firstTime, bool isBot) {
    if (isBot && !AdoptBot(player)) return "cannot play on this map";
    ConnectPlayer(player, isBot, firstTime || !restartedInPlace);
    return nullptr;
}

/// The server brings in the bots that it keeps from the last level all in one frame.
void Enter(Player& player) {
    if (player.isBot) return ReturnBot(player);
    EnterPlayer(player);
}

void RunFrame(int32_t time) {
    level.previousTime = level.time;
    level.time = time;
    for (Entity& entity : AllEntities()) {
        if (entity.think) entity.think(entity);
    }
    EndMatchAtLimit();
}

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t first, int32_t second, int32_t third) {
    switch (call) {
        case GAMEVM_INIT: Init(first, second, third != 0); break;
        case GAMEVM_SHUTDOWN: Shutdown(); break;
        case GAMEVM_FRAME: RunFrame(first); break;
        case GAMEVM_CONNECT_CLIENT:
            return reinterpret_cast<intptr_t>(Admit(level.players[first], second != 0, third != 0));
        case GAMEVM_ENTER_CLIENT: Enter(level.players[first]); break;
        case GAMEVM_CLIENT_INFO_CHANGED: AnnouncePlayer(level.players[first]); break;
        case GAMEVM_DROP_CLIENT: DropPlayer(level.players[first]); break;
        case GAMEVM_CLIENT_COMMAND: RunClientCommand(level.players[first]); break;
        case GAMEVM_CLIENT_MOVE: RunPlayerCommand(level.players[first]); break;
        case GAMEVM_CONSOLE_COMMAND: return RunConsoleCommand();
        case GAMEVM_BOT_FRAME: RunBots(first); break;
        default: break;
    }
    return 0;
}
