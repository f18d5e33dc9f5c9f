/*
 * Starts a map, with the mode read from the spelling of the command. `SV_Map_f` makes sure that
 * the map exists, sets the game type and physics cvars, spawns the map and last sets cheats.
 * Nothing is changed before the map is found.
 */
#include "server/console/maps.h"

#include "base/text.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "filesystem/pure.h"
#include "server/level/spawn.h"
#include "server/variables.h"

namespace {

/// The restriction of a server that the client is on does not bind the one that is about to start.
bool MapExists(std::string_view path) {
    // The guard needs a name: a temporary would end with its own statement, before the lookup. A
    // file of length 0 counts as existing.
    const PureSuspension unrestricted;
    return FS_FileLength(path) >= 0;
}

void ChooseSinglePlayer() {
    Cvar_ForceSetInt("g_gametype", GAMETYPE_SINGLE_PLAYER);
    Cvar_ForceSet("g_doWarmup", "0");
    Cvar_UserSet("sv_maxclients", "8");
}

void ChooseMultiplayer(std::string_view command) {
    // A name with neither ending, such as "map" or "devmap", leaves the physics as they were.
    if (EndsWithNoCase(command, "cpm")) Cvar_ForceSet("zq_promode", "1");
    if (EndsWithNoCase(command, "vvx")) Cvar_ForceSet("zq_promode", "0");
    // Leaves the single-player game type behind, while another game type that the operator chose
    // is kept.
    if (svVars.gametype->integer == GAMETYPE_SINGLE_PLAYER) Cvar_ForceSet("g_gametype", "0");
}

}  // namespace

void SV_Map_f() {
    const std::string_view command = Cmd_Arg(0);
    const std::string_view name = Cmd_Arg(1);
    if (name.empty()) return;
    // A mistyped name must not end the running game.
    if (const auto path = Formatted<MAX_STRING_CHARS>("maps/%s.bsp", name); !MapExists(path)) {
        Com_Print("Can't find map %s\n", path);
        return;
    }

    // `ChooseMultiplayer` reads this pointer, so it must be set before the branch below.
    svVars.gametype = Cvar_Get("g_gametype", "0", CVAR_USERINFO | CVAR_SERVERINFO | CVAR_LATCHED);
    const bool singlePlayer = StartsWithNoCase(command, "sp");
    // "dev" may stand anywhere in the name: "spdevmap" is single-player with cheats, "devcpm" is
    // multiplayer with cheats, and "spmap" has none.
    const bool cheats = Zx_strstrNoCase(command, "dev").has_value();
    if (singlePlayer) {
        ChooseSinglePlayer();
    } else {
        ChooseMultiplayer(command);
    }
    SV_SpawnMap(name, singlePlayer || cheats);
    // Written for every map, so that cheats from an earlier "devmap" do not carry over to a plain
    // "map".
    Cvar_ForceSetInt("sv_cheats", cheats);
}

void SV_CompleteMapName(std::string_view /*args*/, int argNumber) {
    // The command itself is number 1, so 2 is the map's name.
    if (argNumber != 2) return;
    // With `pure` on, loose directories are left out and the maps offered come from packs.
    const int directories = svVars.pure->enabled() ? 0 : FSLIST_DIRS;
    EditLine_CompleteFileName("maps", "bsp", true, FSLIST_PACKS | FSLIST_ALL_PACKS | FSLIST_IGNORE_PURE | directories);
}
