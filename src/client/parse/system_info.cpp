/*
 * Carries the server's system information from its configstring into the client's state and
 * variables. CL_ApplyServerSystemInfo settles the game directory early, since a change of it
 * during a gamestate puts off everything after it, and later passes each unreserved pair to
 * ImposeVariable. CL_ServerImposes answers from the same configstring and the same reserved list,
 * so the two must stay in step.
 */
#include "client/parse/system_info.h"

#include "base/info_string.h"
#include "base/number.h"
#include "base/text.h"
#include "client/connection/connection.h"
#include "client/level.h"
#include "client/state.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "filesystem/pure.h"
#include "filesystem/variables.h"

namespace {

/// These keys do not become variables here.
constexpr std::string_view RESERVED_KEYS[] = {
    "sv_pure",           "sv_serverid",           "sv_fps",  "sv_paks", "sv_pakNames",
    "sv_referencedPaks", "sv_referencedPakNames", "fs_game",
};

/// Prediction needs the server's values of these, although some modules register them without `CVAR_SYSTEMINFO`.
constexpr std::string_view MOVEMENT_VARIABLES[] = {"g_synchronousClients", "pmove_fixed", "pmove_msec"};

bool IsListed(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::any_of(names, [&](std::string_view each) { return EqualsNoCase(each, name); });
}

void SetGameDir(std::string_view gameDir) {
    if (FS_BadFolderName(gameDir)) return Com_Print("^3WARNING: Server sent invalid fs_game value %s\n", gameDir);
    Cvar_ForceSet("fs_game", gameDir);
}

/// A local server has the very same archives, and must go on seeing all of them.
void StoreArchiveLists(std::string_view info) {
    // Changes only this function's view of the text; the caller still walks the whole of it
    // afterwards.
    if (comVars.svRunning->enabled()) info = "";
    FS_StorePurePaks(Info_ValueForKey(info, "sv_paks"), Info_ValueForKey(info, "sv_pakNames"));
    FS_StoreReferencedPaks(Info_ValueForKey(info, "sv_referencedPaks"),
                           Info_ValueForKey(info, "sv_referencedPakNames"));
}

// A missing variable is created with CVAR_FROM_SERVER, and that flag lets the server set it again
// later. An existing one needs a flag of SERVER_MAY_SET or a place in MOVEMENT_VARIABLES;
// otherwise it is left alone with a warning.
void ImposeVariable(std::string_view name, std::string_view value) {
    constexpr cvarFlags SERVER_MAY_SET = CVAR_SYSTEMINFO | CVAR_USER_CREATED | CVAR_FROM_SERVER;
    const cvar_t* variable = Cvar_Find(name);
    if (!variable) {
        if (!Cvar_HasRoomForOutsiders()) Com_RaiseError(ERR_DROP, "Server tried to create too many variables");
        const CommandSourceScope server(CommandSource::Restricted);  // As for the values that it sets.
        Cvar_Get(name, value, CVAR_FROM_SERVER | CVAR_ROM);
    } else if ((variable->flags & SERVER_MAY_SET) || IsListed(MOVEMENT_VARIABLES, name)) {
        Cvar_ServerSet(name, value);
    } else {
        Com_Print("^3WARNING: server is not allowed to set %s=%s\n", name, value);
    }
}

}  // namespace

void CL_ApplyServerSystemInfo(bool fromGamestate) {
    std::string_view info = cl.gameState[CONFIGSTRING_SYSTEMINFO];
    cl.serverId = ParseInt(Info_ValueForKey(info, "sv_serverid"));
    if (clConn.demoplaying) return;

    clConn.serverIsPure = ParseInt(Info_ValueForKey(info, "sv_pure")) != 0;
    SetGameDir(Info_ValueForKey(info, "fs_game"));
    if (fromGamestate && fsVars.game->modified) return;
    if (CL_GameRestartInProgress()) fsVars.game->modified = false;

    clConn.serverAllowsCheats = ParseInt(Info_ValueForKey(info, "sv_cheats")) != 0;
    // Done before the pairs are applied, or the reset could undo values that the server has just
    // imposed.
    if (!clConn.serverAllowsCheats) Cvar_ResetCheatVars();
    StoreArchiveLists(info);
    // Info_ReadPair consumes `info`, so the lookups by key have to come before this loop.
    for (InfoPair pair; !(pair = Info_ReadPair(info)).key.empty();) {
        if (!IsListed(RESERVED_KEYS, pair.key)) ImposeVariable(pair.key, pair.value);
    }
}

bool CL_ServerImposes(std::string_view name) {
    if (!CL_IsConnected() || clConn.demoplaying) return false;
    // Tested before the reserved list, which contains fs_game and would deny it.
    if (EqualsNoCase(name, "fs_game")) return true;
    return !IsListed(RESERVED_KEYS, name) && !Info_ValueForKey(cl.gameState[CONFIGSTRING_SYSTEMINFO], name).empty();
}
