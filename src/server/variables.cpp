/*
 * Registers the server's console variables from one table and answers two questions from their
 * values. `SV_RegisterCvars` must run before anything reads through `svVars`, whose pointers start
 * as null; both functions after it do so.
 */
#include "server/variables.h"

#include "core/cvar.h"

namespace {

// `SVC_Status` builds its answer from the variables with `CVAR_SERVERINFO`, so this flag shows a
// value to anyone who asks, and each one added leaves less room for the player lines.
constexpr cvarFlags PUBLISHED_SETTING = CVAR_SERVERINFO | CVAR_SETTING;
constexpr cvarFlags IMPOSED_FACT = CVAR_SYSTEMINFO | CVAR_ROM;
/// A password, which no module that could have been downloaded may read.
constexpr cvarFlags SECRET = CVAR_TRANSIENT | CVAR_HIDDEN_FROM_MODULES;

/// A change in this group makes the next frame apply the rates again.
constexpr cvarGroup RATE_GROUP = CVAR_GROUP_SERVER;

// Each row gives the `svVars` field, or null where there is none, then the name, the default and
// the flags, with a range, a description and a group where needed. Every field of `svVars` has its
// row, and a new one needs one too, or its pointer stays null. The rows for the masters must match
// `MAX_MASTER_SERVERS`. The range of `sv_fps` has equal ends, which leaves 125 as its one value.
constexpr CvarDefinition VARIABLES[] = {
    {nullptr, "dmflags", "0", CVAR_SERVERINFO},
    {nullptr, "fraglimit", "20", CVAR_SERVERINFO},
    {nullptr, "timelimit", "0", CVAR_SERVERINFO},
    {&svVars.gametype, "g_gametype", "0", CVAR_SERVERINFO | CVAR_LATCHED},
    {nullptr, "sv_keywords", "", CVAR_SERVERINFO},
    {&svVars.mapname, "mapname", "nomap", CVAR_SERVERINFO | CVAR_ROM},
    {&svVars.privateClients, "sv_privateClients", "0", CVAR_SERVERINFO, IntRange("0", "63")},
    {&svVars.hostname, "sv_hostname", "noname", CVAR_SERVERINFO | CVAR_ARCHIVE},
    {&svVars.maxClients, "sv_maxclients", "1", CVAR_ROM, IntRange("1", "64")},
    {&svVars.maxClientsPerIP, "sv_maxclientsPerIP", "3", CVAR_ARCHIVE, IntRange("1"),
     "Limits number of simultaneous connections from the same IP address."},
    {&svVars.clientTLD, "sv_clientTLD", "0", CVAR_SETTING, IntRange()},
    {&svVars.minRate, "sv_minRate", "0", PUBLISHED_SETTING, {}, "", RATE_GROUP},
    {&svVars.maxRate, "sv_maxRate", "0", PUBLISHED_SETTING, {}, "", RATE_GROUP},
    {&svVars.dlRate, "sv_dlRate", "100", CVAR_ARCHIVE | CVAR_SERVERINFO},
    {&svVars.floodProtect, "sv_floodProtect", "1", CVAR_ARCHIVE | CVAR_SERVERINFO},

    {nullptr, "sv_cheats", "1", IMPOSED_FACT},
    {nullptr, "sv_serverid", "0", IMPOSED_FACT},
    {&svVars.pure, "sv_pure", "1", CVAR_SYSTEMINFO | CVAR_LATCHED},
    {nullptr, "sv_paks", "", IMPOSED_FACT},
    {nullptr, "sv_pakNames", "", IMPOSED_FACT},
    {nullptr, "sv_referencedPaks", "", IMPOSED_FACT},
    {&svVars.referencedPakNames, "sv_referencedPakNames", "", IMPOSED_FACT},
    {&svVars.noReferencedPaks, "sv_noReferencedPaks", "1", CVAR_SETTING},

    {&svVars.rconPassword, "rconPassword", "", SECRET},
    {&svVars.privatePassword, "sv_privatePassword", "", SECRET},
    {&svVars.fps, "sv_fps", "125", CVAR_ROM, IntRange("125", "125"), "", RATE_GROUP},
    {&svVars.timeout, "sv_timeout", "200", CVAR_TRANSIENT, IntRange("4"),
     "Seconds without any message before automatic client disconnect"},
    {&svVars.zombieTime, "sv_zombietime", "2", CVAR_TRANSIENT, IntRange("1"),
     "Seconds to sink messages after disconnect"},
    {nullptr, "nextmap", "", CVAR_TRANSIENT},
    {&svVars.allowDownload, "sv_allowDownload", "1", CVAR_SERVERINFO},
    {nullptr, "sv_dlURL", "", CVAR_ARCHIVE | CVAR_SERVERINFO},
    {&svVars.masters[0], "sv_master1", "", CVAR_SETTING},
    {&svVars.masters[1], "sv_master2", "", CVAR_SETTING},
    {&svVars.masters[2], "sv_master3", "", CVAR_SETTING},
    {&svVars.masters[3], "sv_master4", "", CVAR_SETTING},
    {&svVars.masters[4], "sv_master5", "", CVAR_SETTING},
    {&svVars.reconnectLimit, "sv_reconnectlimit", "3", 0, IntRange("0", "12")},
    {&svVars.padPackets, "sv_padPackets", "0"},
    {&svVars.killServer, "sv_killserver", "0"},
    {nullptr, "sv_mapChecksum", "", CVAR_ROM},
    {&svVars.lanForceRate, "sv_lanForceRate", "1", CVAR_SETTING, {}, "", RATE_GROUP},
    {&svVars.levelTimeReset, "sv_levelTimeReset", "1", CVAR_SETTING},
    {&svVars.filter, "sv_filter", "filter.txt", CVAR_ARCHIVE},
};

}  // namespace

void SV_RegisterCvars() { Cvar_Register(VARIABLES); }

bool SV_IsSinglePlayer() {
    // Either sign is enough. The second variable has no field in `svVars`, so it is looked up by
    // name at each call.
    return svVars.gametype->integer == GAMETYPE_SINGLE_PLAYER || Cvar_IntByName("ui_singlePlayerActive") != 0;
}

// At 125 frames a second this is exactly 8. The division drops any remainder: a rate of 60 would
// give 16, and 60 such frames would cover only 960 ms of each second. The range in the table also
// keeps the divisor from being 0.
int32_t SV_FrameMsec() { return 1000 / svVars.fps->integer; }
