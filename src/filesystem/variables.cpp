/*
 * Registers the filesystem's console variables and leaves their pointers in the shared `fsVars`.
 * The table goes in first, then the base path, then the home path, which may borrow the base
 * path's value. Two checks on the game variables come last, since they read what the table has
 * registered.
 */
#include "filesystem/variables.h"

#include "base/text.h"
#include "core/cvar.h"
#include "core/error.h"
#include "filesystem/locations.h"
#include "platform/files.h"

namespace {

constexpr cvarFlags ROOT_FLAGS = CVAR_WRITE_PROTECT | CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES;

constexpr CvarDefinition VARIABLES[] = {
    {&fsVars.debug, "fs_debug", "0"},
    {nullptr, "fs_copyfiles", "0", CVAR_WRITE_PROTECT},
    {&fsVars.baseGame, "fs_basegame", BASE_GAME.data(), CVAR_WRITE_PROTECT | CVAR_RESTRICTED},
    {&fsVars.steamPath, "fs_steampath", "", ROOT_FLAGS},
    {&fsVars.game, "fs_game", "", CVAR_SYSTEMINFO | CVAR_WRITE_PROTECT, {CVAL_PATH_NAME}},
    {&fsVars.excludeReference,
     "fs_excludeReference",
     "",
     CVAR_SETTING | CVAR_LATCHED,
     {},
     "Exclude specified pak files from download list on client side.\nFormat is <moddir>/<pakname> (without .pk3 "
     "suffix), you may list multiple entries separated by space."},
};

}  // namespace

void FS_RegisterVariables() {
    Cvar_Register(VARIABLES);
    // The two paths stay out of the table because their defaults come from calls at run time,
    // while the table is a compile-time constant.
    fsVars.basePath = Cvar_Get("fs_basepath", Sys_BasePathDefault(), ROOT_FLAGS);
    const std::string_view home = Sys_HomePathDefault();
    fsVars.homePath = Cvar_Get("fs_homepath", home.empty() ? fsVars.basePath->string : home, ROOT_FLAGS);
    Cvar_SetHelp(fsVars.homePath, "Directory to store user configuration and downloaded files.");

    // Tested before the comparison below, which would otherwise find an empty `fs_game` equal to
    // an empty `fs_basegame`.
    if (fsVars.baseGame->string.empty()) Com_RaiseError(ERR_FATAL, "* fs_basegame is not set *");
    // Not a reset: the variable's default is the modification that the engine starts in.
    if (EqualsNoCase(fsVars.game->string, fsVars.baseGame->string)) Cvar_ForceSet("fs_game", "");
}
