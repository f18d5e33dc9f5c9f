/*
 * Replaces the level with a new one, in an order where each step needs those before it. The old
 * game module and the hunk go first; slots, snapshot store, filesystem, collision map and the new
 * module follow. After some settling frames the baselines are taken, the connected clients are
 * carried over and the level opens. `SV_RestartMapFresh` only queues a "map" command, so its
 * caller is done before the level is replaced.
 */
#include "server/level/spawn.h"

#include <algorithm>
#include <cstdlib>

#include "collision/map.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/events.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/random.h"
#include "filesystem/lifecycle.h"
#include "filesystem/pure.h"
#include "platform/console.h"
#include "server/bots/library.h"
#include "server/clients/drop.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/game/module.h"
#include "server/level/archives.h"
#include "server/level/configstrings.h"
#include "server/level/settling.h"
#include "server/lifecycle.h"
#include "server/queries/heartbeat.h"
#include "server/variables.h"
#include "server/world/sectors.h"
#include "server/world/snapshot_store.h"

namespace {

using MapName = FixedString<MAX_CVAR_VALUE_STRING>;

void DropLevelData() {
    // The local client's modules are stopped before the hunk is cleared.
    serverHooks.prepareClientForMap();
    Hunk_Clear();
    CM_ResetMap();
    // A game frame must take some time.
    Cvar_SetValidation(comVars.timescale, "0.001", nullptr, CVAL_FLOAT_RANGE);
}

// Slots are made for the first map and resized between maps, when no game module holds on to them.
void PrepareSlots() {
    if (!SV_IsRunning()) {
        SV_Startup();
    } else if (svVars.maxClients->modified) {
        SV_ResizeSlots();
    }
}

void CreateSnapshotStore() {
    // `SV_Startup` sets the ring's size, so `PrepareSlots` has to run first.
    svs.entityRing = Hunk_NewArray<entityState_t>(svs.entityRingSize, HUNK_HIGH);
    SV_ResetSnapshotStore();
    // The clients' frames point into the store that went with the hunk.
    for (svClient_t& client : svs.slots) {
        for (svClientFrame_t& frame : client.frames) {
            frame.entityCount = 0;
            frame.entityStamp = NO_FRAME_SERIAL;
        }
    }
}

/// A client's clock must not run backward: either the level's runs on, or the old time is added for a while.
void CarryLevelTimeOver() {
    // Reads the old level's time and its pending restart, so it must run before `SV_ClearLevel`.
    // With resets on and the old level at 90000, a connected client gets a base of 90000 and a
    // free slot 0. With resets off all bases are 0, and the time itself returns to 0 only when
    // every slot is free and no restart is pending.
    const bool resets = svVars.levelTimeReset->enabled();
    const bool deserted = std::ranges::all_of(svs.slots, [](const svClient_t& each) { return each.state == CS_FREE; });
    if (!resets && svLevel.restartTime == 0 && deserted) svLevel.levelTime = 0;
    for (svClient_t& client : svs.slots) client.levelTimeBase = resets && client.isConnected() ? svLevel.levelTime : 0;
}

void RestartFilesystem() {
    std::srand(Com_EventClock());
    // Drawn anew for each spawn, before the filesystem starts with it.
    Com_RandomBytes(MutableBytesOf(svLevel.pakFeed));
    FS_Startup(svLevel.pakFeed);
}

void LoadMap(std::string_view name) {
    Sys_SetConsoleStatus(Com_FormatTemp("Loading map %s", name));
    const int32_t checksum = CM_LoadMap(Formatted<MAX_STRING_CHARS>("maps/%s.bsp", name), false);
    // A map that cannot be loaded ends the spawn with an error, so these variables change only
    // after a load that worked.
    Cvar_ForceSet("mapname", name);
    Cvar_ForceSetInt("sv_mapChecksum", checksum);
    // A full spawn sets all three serials, while a restart in place moves only the first.
    svLevel.levelSerial = svLevel.restartedLevelSerial = svLevel.pakFeedSerial = com_frameEventTime;
    Cvar_ForceSetInt("sv_serverid", svLevel.levelSerial);
    SV_ResetWorld();
}

void SettleWithBots() {
    SV_RunSettlingFrame();
    SV_BotRunFrame(svLevel.levelTime);
}

void StartGame() {
    SV_BeginLoadingLevel();
    SV_CreateGameModule();
    // A set flag makes "map_restart" spawn the map in full. The new module has been created by
    // now, so the changes count as taken up.
    svVars.gametype->modified = false;
    svVars.pure->modified = false;
    for (int frame = 0; frame < SETTLING_FRAMES; ++frame) SettleWithBots();
}

/// An entity that comes into view is sent as its difference from these.
void RecordBaselines() {
    // Runs after the first settling frames, so the baselines hold entities where they came to
    // rest, and before the clients are carried over.
    for (int32_t number = 0; number < svLevel.gameEntityCount; ++number) {
        gameEntity_t& entity = SV_GameEntityByNum(number);
        // An entity that is not linked is left without a baseline.
        if (!entity.isLinked) continue;
        entity.s.number = number;
        svLevel.entityInfo[number].baseline = entity.s;
        svLevel.hasBaseline[number] = true;
    }
}

/// A bot has nothing to load.
void ReturnBotToWorld(svClient_t& bot) {
    bot.state = CS_ACTIVE;
    SV_AttachPlayerEntity(bot);
    // The snapshots of the old level are gone, so there is none to send a difference from.
    bot.deltaMessage = -1;
    SV_SnapshotSoon(bot);
    SV_CallGame(GAMEVM_ENTER_CLIENT, SV_ClientNumber(bot));
}

void CarryClientOver(svClient_t& client, bool killBots) {
    // Bots that are to go are dropped before the game is asked about them.
    if (killBots && client.isBot()) return SV_DisconnectSlot(client, "was kicked");
    if (const auto refusal = SV_OfferClientToGame(client, false)) return SV_DisconnectSlot(client, *refusal);
    // The game may have dropped the client during the offer without refusing it.
    if (!client.isConnected()) return;
    if (client.isBot()) {
        ReturnBotToWorld(client);
    } else {
        // Its next packet quotes the old level, and is answered with the new gamestate.
        client.state = CS_CONNECTED;
    }
}

void OpenLevel() {
    // The system info carries the archive lists, so their variables are set first. All of this
    // comes before `SVRS_GAME`, from which point on `SV_SetConfigstring` sends changes as
    // commands.
    SV_PublishArchiveLists();
    SV_PublishSystemInfo();
    SV_PublishServerInfo();
    svLevel.runState = SVRS_GAME;
    SV_HeartbeatSoon();
    Hunk_PlaceMark();
}

}  // namespace

void SV_SpawnMap(std::string_view mapName, bool killBots) {
    // It may be a word of the command line or a variable's text, and neither lasts.
    const MapName name(mapName);
    // The module must be shut down before `DropLevelData` clears the hunk under it.
    SV_GameModuleShutdown();
    Com_Print("------ Server Initialization ------\n");
    Com_Print("Server: %s\n", name);
    Sys_SetConsoleStatus("Initializing server...");

    DropLevelData();
    PrepareSlots();
    FS_ForgetServerArchives();
    CreateSnapshotStore();
    svs.snapFlagServerBit ^= SNAPFLAG_SERVER_COUNT;
    Cvar_ForceSet("nextmap", "map_restart 0");
    CarryLevelTimeOver();
    SV_ClearLevel();
    Cvar_ForceSet("cl_paused", "0");
    svVars.pure = Cvar_Get("sv_pure", "1", CVAR_SYSTEMINFO | CVAR_LATCHED);

    RestartFilesystem();
    LoadMap(name);
    StartGame();
    RecordBaselines();
    for (svClient_t& client : svs.slots) {
        if (client.isConnected()) CarryClientOver(client, killBots);
    }
    // The last settling frame runs with the clients carried over, and is the only one that the
    // server's time counts.
    SettleWithBots();
    svs.serverTime = WrappingAdd(svs.serverTime, SETTLING_FRAME_MSEC);
    OpenLevel();

    Com_Print("-----------------------------------\n");
    Sys_SetConsoleStatus(Com_FormatTemp("Running map %s", name));
}

void SV_RestartMapFresh(std::string_view reason) {
    svLevel.restartTime = 0;
    svLevel.levelTime = 0;
    const MapName name(svVars.mapname->string);
    // With nobody connected the server keeps running, and the queued command is a plain change of
    // map.
    if (SV_ConnectedCount() > 0) SV_Teardown(reason);
    Cbuf_AddText(Com_FormatTemp("map %s\n", name));
}
