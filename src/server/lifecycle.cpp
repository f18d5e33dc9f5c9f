/*
 * Takes the server through registration, its start for a first map and its end. `SV_Startup` and
 * `SV_Teardown` are a pair: one creates the slots and sets `sv_running`, the other says goodbye,
 * frees the records and puts the variables back. Teardown leaves `svs` as new, which is what
 * allows another startup.
 */
#include "server/lifecycle.h"

#include <memory>

#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "network/address_hash.h"
#include "network/socket/sockets.h"
#include "platform/console.h"
#include "server/bots/library.h"
#include "server/clients/connect.h"
#include "server/clients/country.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/console/commands.h"
#include "server/filter/file.h"
#include "server/frame.h"
#include "server/game/module.h"
#include "server/passwords.h"
#include "server/queries/heartbeat.h"
#include "server/queries/remote_console.h"
#include "server/queries/status.h"
#include "server/variables.h"
#include "server/world/snapshot.h"

namespace {

/// The value of `sv_killserver` by which the client, about to play a demo, asks not to be disconnected.
constexpr int32_t KILL_SERVER_ONLY = 2;

/// No later frame will send the commands, so each client gets a last snapshot to carry them.
void SV_SendFinalMessage(std::string_view reason) {
    for (svClient_t& client : svs.slots) {
        if (!client.isConnected()) continue;
        // The local client gets no text; `SV_Teardown` disconnects it through a hook.
        if (!client.isLoopback()) {
            SV_SendCommandText(&client, "print \"%s\n\"\n", reason);
            SV_SendCommandText(&client, "disconnect \"%s\"", reason);
        }
        // From here on the client's packets are still received, but no longer parsed.
        client.state = CS_ZOMBIE;
        SV_SnapshotSoon(client);
        SV_SendSnapshotNow(client);
    }
}

void FreeRecords() {
    SV_ClearLevel();
    SV_FreeCountryTable();
    // The slots must be freed while `svs` still refers to them, since the next line overwrites it.
    SV_FreeSlots();
    std::construct_at(&svs);
    // Makes the next first map start its clock afresh in `SV_BeginLoadingLevel`.
    svLevel.levelTime = 0;
}

}  // namespace

void SV_Initialize() {
    SV_AddOperatorCommands();
    if (IsEnabled(comVars.dedicated)) SV_AddDedicatedConsoleCmds();
    SV_RegisterCvars();
    SV_BotRegisterCvars();
    SV_BotInitBotLib();
    SV_ApplyRateLimits();
    SV_InitRateLimits();
    SV_InitQueryLimit();
    SV_InitConnectLimit();
    SV_InitFilter();
    SV_InitRemoteConsole();
    SV_InitPasswordChecks();
    Com_InitAddressHashKey();
}

void SV_Startup() {
    // A second start would replace the slots of a server in use.
    if (svs.initialized) Com_RaiseError(ERR_FATAL, "SV_Startup: svs.initialized");
    SV_CreateSlots();
    svs.entityRingSize = ENTITY_RING_SIZE;
    svs.initialized = true;
    // A request to stop that is still set must not hit the server now starting.
    if (svVars.killServer->enabled()) Cvar_ForceSet("sv_killserver", "0");
    Cvar_ForceSet("sv_running", "1");
    NET_JoinMulticast6();
}

void SV_Teardown(std::string_view reason) {
    if (!SV_IsRunning()) return;
    // The module is shut down below, so none of its calls may be under way.
    SV_RequireGameModuleIdle();
    Com_Print("----- Server Shutdown (%s) -----\n", reason);
    NET_LeaveMulticast6();
    // After an error the server's state may not be fit for building snapshots.
    if (!com_inErrorHandler) SV_SendFinalMessage(reason);
    // Heartbeats take their times from `svs`, so this has to come before `FreeRecords`.
    SV_MasterGoodbye();
    SV_GameModuleShutdown();
    Com_InitAddressHashKey();
    FreeRecords();

    Cvar_ForceSet("sv_running", "0");
    // Lifts the minimum of 0.001 that a spawn sets.
    Cvar_SetValidation(comVars.timescale, "0", nullptr, CVAL_FLOAT_RANGE);
    Cvar_ForceSet("ui_singlePlayerActive", "0");
    Com_Print("---------------------------\n");
    if (svVars.killServer->integer != KILL_SERVER_ONLY) serverHooks.disconnectClient();

    // These describe a level that no longer exists.
    for (const char* name : {"sv_referencedPaks", "sv_referencedPakNames", "sv_mapChecksum"}) Cvar_ForceSet(name, "");
    Cvar_ForceSet("sv_serverid", "0");
    Sys_SetConsoleStatus("Server is not running");
}
