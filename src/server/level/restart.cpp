/*
 * Restarts the running map under its connected clients. `SV_MapRestart_f` takes one of three ways:
 * it announces a later restart, hands over to `SV_SpawnMap` when a changed variable needs that, or
 * rebuilds the level at once. A rebuild gives the level a new serial, restarts the game module and
 * lets it settle before the clients are offered to it again.
 */
#include "server/level/restart.h"

#include "core/command_args.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "server/clients/drop.h"
#include "server/clients/gamestate.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/console/arguments.h"
#include "server/game/module.h"
#include "server/level/configstrings.h"
#include "server/level/settling.h"
#include "server/level/spawn.h"
#include "server/variables.h"

namespace {

constexpr int32_t DEFAULT_DELAY_SECONDS = 5;

/// Where the clients' modules read the time to count down to.
constexpr int32_t CONFIGSTRING_RESTART_TIME = 5;

void ScheduleRestart(int32_t delaySeconds) {
    // At level time 60000, a delay of 5 gives 65000. While this is not 0, further "map_restart"
    // commands are ignored.
    svLevel.restartTime = WrappingAdd(svLevel.levelTime, WrappingMul(delaySeconds, 1000));
    SV_SetConfigstring(CONFIGSTRING_RESTART_TIME, Com_FormatTemp("%i", svLevel.restartTime));
}

// A full spawn resizes the slots for the first and clears the flags of the other two; a restart in
// place does neither.
bool NeedsFullSpawn() { return svVars.maxClients->modified || svVars.gametype->modified || svVars.pure->modified; }

void RebuildLevel() {
    // `restartedLevelSerial` and `pakFeedSerial` keep the values of the last full spawn.
    svLevel.levelSerial = com_frameEventTime;
    // Flipped rather than set, so that each restart differs from the one before.
    svs.snapFlagServerBit ^= SNAPFLAG_SERVER_COUNT;
    Cvar_ForceSetInt("sv_serverid", svLevel.levelSerial);
    for (svClient_t& client : svs.slots) {
        if (client.state == CS_PRIMED) client.levelTimeBase = 0;
    }

    SV_BeginLoadingLevel();
    // Lets `SV_SetConfigstring` pass changes on although the level counts as loading: the clients
    // keep their old copies and get no new gamestate.
    svLevel.restarting = true;
    SV_RestartGameModule();
    for (int frame = 0; frame < SETTLING_FRAMES; ++frame) SV_RunSettlingFrame();
    svLevel.runState = SVRS_GAME;
    svLevel.restarting = false;
}

void CarryClientOver(svClient_t& client, int32_t delaySeconds) {
    SV_QueueServerCommand(client, "map_restart\n");
    // The command may overflow the client and drop it, so its state is looked at again.
    if (!client.isConnected()) return;
    if (const auto refusal = SV_OfferClientToGame(client, false)) {
        SV_DisconnectSlot(client, *refusal);
        Com_Print("SV_MapRestart_f(%d): dropped client %i - denied!\n", delaySeconds, SV_ClientNumber(client));
    } else if (client.state == CS_ACTIVE) {
        SV_SlotEnterGame(client, &client.lastUsercmd);
    } else if (client.state == CS_PRIMED && !client.isDownloading()) {
        // Those who still need a gamestate stay as they are, since an active client is never sent one.
        SV_SlotEnterGame(client, nullptr);
    }
}

void RestartInPlace(int32_t delaySeconds) {
    RebuildLevel();
    for (svClient_t& client : svs.slots) {
        if (client.isConnected()) CarryClientOver(client, delaySeconds);
    }
    // Of the four settling frames only this one moves the server's time: the level gains 400 ms,
    // the server 100.
    SV_RunSettlingFrame();
    svs.serverTime = WrappingAdd(svs.serverTime, SETTLING_FRAME_MSEC);
}

}  // namespace

void SV_MapRestart_f() {
    if (!SV_RequireRunningServer()) return;
    // Clients tell one start of the level from the next by the frame's time, so a frame can have only one.
    if (svLevel.levelSerial == com_frameEventTime || svLevel.restartTime != 0) return;

    const int32_t delaySeconds = Cmd_ArgCount() > 1 ? ParseInt(Cmd_Arg(1)) : DEFAULT_DELAY_SECONDS;
    // "map_restart 0" acts at once, and so does any delay while `g_doWarmup` is on.
    if (delaySeconds != 0 && Cvar_IntByName("g_doWarmup") == 0) {
        ScheduleRestart(delaySeconds);
    } else if (NeedsFullSpawn()) {
        Com_Print("variable change -- restarting.\n");
        SV_SpawnMap(svVars.mapname->string, false);
    } else {
        RestartInPlace(delaySeconds);
    }
}
