/*
 * Connects the server to the bot library and passes setup, teardown and frames on.
 * SV_BotRegisterCvars must come first, since SV_BotInitBotLib reads a variable that it fills in.
 * SV_LatchBotsEnabled has to follow the connection, which turns bots off, and precede
 * SV_BotLibSetup, which does nothing while they are off.
 */
#include "server/bots/library.h"

#include "api/botlib.h"
#include "core/cvar.h"
#include "core/print.h"
#include "server/bots/debug_polygons.h"
#include "server/bots/host.h"
#include "server/game/module.h"
#include "server/lifecycle.h"

namespace {

constexpr int32_t NO_LIBRARY = -1;

// Null until registration fills it through the table below.
cvar_t* bot_maxdebugpolys;

/// Nearly all are for the game module, which hands them on to the library.
constexpr CvarDefinition VARIABLES[] = {
    {nullptr, "bot_enable", "0"},
    {nullptr, "bot_developer", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_debug", "0", CVAR_CHEAT_PROTECT},
    {&bot_maxdebugpolys, "bot_maxdebugpolys", "2"},
    {nullptr, "bot_groundonly", "1"},
    {nullptr, "bot_reachability", "0"},
    {nullptr, "bot_visualizejumppads", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_forceclustering", "0"},
    {nullptr, "bot_forcereachability", "0"},
    {nullptr, "bot_forcewrite", "0"},
    {nullptr, "bot_aasoptimize", "0"},
    {nullptr, "bot_saveroutingcache", "0"},
    {nullptr, "bot_thinktime", "100"},
    {nullptr, "bot_reloadcharacters", "0"},
    {nullptr, "bot_testichat", "0"},
    {nullptr, "bot_testrchat", "0"},
    {nullptr, "bot_testsolid", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_testclusters", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_fastchat", "0"},
    {nullptr, "bot_nochat", "0"},
    {nullptr, "bot_pause", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_report", "0", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_grapple", "0"},
    {nullptr, "bot_rocketjump", "1"},
    {nullptr, "bot_challenge", "0"},
    {nullptr, "bot_minplayers", "0"},
    {nullptr, "bot_interbreedchar", "", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_interbreedbots", "10", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_interbreedcycle", "20", CVAR_CHEAT_PROTECT},
    {nullptr, "bot_interbreedwrite", "", CVAR_CHEAT_PROTECT},
};

const botlib_api_t* library = nullptr;
// A copy of `bot_enable`, so that changing the variable has no effect here before the next latch.
bool botsEnabled = false;

}  // namespace

void SV_BotRegisterCvars() { Cvar_Register(VARIABLES); }

void SV_BotInitBotLib() {
    // The pool is there before the library receives the functions that draw into it. Entry 0 is
    // unused, so the default count of 2 leaves one polygon.
    SV_AllocateDebugPolygons(bot_maxdebugpolys->integer);
    library = serverHooks.connectBotLibrary(BOTLIB_API_VERSION, SV_BotHostServices());
    botsEnabled = false;
}

const botlib_api_t* SV_BotLibrary() { return library; }

void SV_LatchBotsEnabled() {
    const cvar_t* enable = Cvar_Get("bot_enable", "0", CVAR_LATCHED);
    botsEnabled = enable && enable->enabled();
}

bool SV_BotsEnabled() { return botsEnabled; }

int32_t SV_BotLibSetup() {
    // Tested before the library, so that a server without bots may lack one and still get 0 and no
    // error message.
    if (!botsEnabled) return 0;
    if (library) return library->BotLibInitialize();
    Com_Print("^1Error: SV_BotLibSetup without SV_BotInitBotLib\n");
    return NO_LIBRARY;
}

// Does not ask whether bots are enabled, so a library set up earlier can still be shut down after
// they are turned off.
int32_t SV_BotLibTeardown() { return library ? library->BotLibTeardown() : NO_LIBRARY; }

void SV_BotRunFrame(int32_t time) {
    // The frame goes to the game module and not to the library, so the library's pointer is not
    // needed.
    if (botsEnabled && SV_GameModule()) SV_CallGame(GAMEVM_BOT_FRAME, time);
}
