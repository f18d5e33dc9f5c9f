/*
 * Implements the operator's commands and registers them from two tables, one for every server and
 * one that is added and removed for a dedicated console. A handler first checks that a server runs
 * and that the arguments suffice, then lets the helpers in `arguments.h` find the slot, and then
 * acts on it. Those helpers print their own failures, so a handler just returns on null.
 */
#include "server/console/commands.h"

#include <optional>

#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/print.h"
#include "server/clients/drop.h"
#include "server/clients/server_commands.h"
#include "server/console/arguments.h"
#include "server/console/maps.h"
#include "server/console/player_tables.h"
#include "server/filter/commands.h"
#include "server/level/configstrings.h"
#include "server/level/restart.h"
#include "server/lifecycle.h"
#include "server/queries/heartbeat.h"
#include "server/variables.h"
#include "server/world/sectors.h"

namespace {

constexpr std::string_view CANNOT_KICK_HOST = "Cannot kick host player\n";
constexpr std::size_t MAX_CHAT_CHARS = 1000;

/// Whether a server runs and the command has exactly one argument.
bool RequireOneArgument(std::string_view usage) {
    if (!SV_RequireRunningServer()) return false;
    // The count includes the command's own name, so 2 means one argument.
    if (Cmd_ArgCount() != 2) Com_PrintText(usage);
    return Cmd_ArgCount() == 2;
}

// Does not look for the host. The callers do that first, and `KickGroup` does it in its test for
// "all".
void Kick(svClient_t& client) {
    SV_DisconnectSlot(client, "was kicked");
    // A zombie's time counts from here.
    client.lastPacketTime = svs.serverTime;
}

void KickGroup(std::string_view group) {
    const bool everyone = EqualsNoCase(group, "all");
    const bool bots = EqualsNoCase(group, "allbots");
    for (svClient_t& client : svs.slots) {
        // A word other than the two leaves both flags false and kicks nobody. Zombies are
        // included, since only free slots are passed over.
        if (client.state != CS_FREE && ((everyone && !client.isLoopback()) || (bots && client.isBot()))) Kick(client);
    }
}

void SV_Kick_f() {
    if (!RequireOneArgument("Usage: kick <player name>\nkick all = kick everyone\nkick allbots = kick all bots\n"))
        return;
    // Slots and names are tried before the group words, so a player who is called "all" is kicked
    // alone.
    svClient_t* client = SV_PlayerByArg();
    if (!client) {
        KickGroup(Cmd_Arg(1));
    } else if (client->isLoopback()) {
        Com_PrintText(CANNOT_KICK_HOST);
    } else {
        Kick(*client);
    }
}

void SV_ClientKick_f() {
    if (!RequireOneArgument("Usage: kicknum <client number>\n")) return;
    svClient_t* client = SV_SlotByNumber();
    if (!client) return;
    if (client->isLoopback()) {
        // Unlike "kick", this sends the refusal as a server command and does not print it on the
        // console.
        SV_SendCommandText(nullptr, "print \"%s\"", CANNOT_KICK_HOST);
    } else {
        Kick(*client);
    }
}

void SV_DumpUser_f() {
    if (!RequireOneArgument("Usage: dumpuser <userid>\n")) return;
    const svClient_t* client = SV_PlayerByArg();
    if (!client) return;
    InfoString shown;
    std::string_view userinfo = client->userinfo;
    // Copies pair by pair into `shown`, so the client's own string keeps its real values. The walk
    // ends at the first empty key.
    for (InfoPair pair; !(pair = Info_ReadPair(userinfo)).key.empty();) {
        // An empty secret gets no star, so a star tells the operator that something was set
        // without telling what.
        Info_SetValueForKey(shown, pair.key, Cvar_IsSecret(pair.key) && !pair.value.empty() ? "*" : pair.value);
    }
    Com_Print("userinfo\n");
    Com_Print("--------\n");
    Info_PrintPairs(shown);
}

void SV_KillServer_f() { SV_Teardown("killserver"); }

void PrintInfo(std::string_view heading, int32_t configstring) {
    if (!SV_RequireRunningServer()) return;
    Com_PrintText(heading);
    Info_PrintPairs(SV_GetConfigstring(configstring));
}

void SV_ServerInfo_f() { PrintInfo("Server info settings:\n", CONFIGSTRING_SERVERINFO); }
void SV_SystemInfo_f() { PrintInfo("System info settings:\n", CONFIGSTRING_SYSTEMINFO); }

/// The words from `first` on, behind the speaker's name; none when they are too many.
std::optional<FixedString<MAX_STRING_CHARS>> ChatLine(std::string_view speaker, int first) {
    std::string_view text = Cmd_JoinArgs(first);
    // The limit is on the words alone, before the speaker's name is added. A longer text is
    // refused whole and not cut, and both callers then send nothing.
    if (text.size() > MAX_CHAT_CHARS) return std::nullopt;
    // Takes off the first and the last character, the last being taken for the closing quote: `"hi
    // all"` becomes `hi all`. The text goes inside quotes again when it is sent.
    if (text.starts_with('"')) text = TextFrom(text.substr(0, text.size() - 1), 1);
    return Formatted<MAX_STRING_CHARS>("%s%s", speaker, text);
}

void SV_Say_f() {
    if (!SV_RequireRunningServer() || Cmd_ArgCount() < 2) return;
    if (const auto line = ChatLine("console: ", 1)) SV_SendCommandText(nullptr, "chat \"%s\"", *line);
}

void SV_Tell_f() {
    if (!SV_RequireRunningServer()) return;
    if (Cmd_ArgCount() < 3) return Com_Print("Usage: tell <client number> <text>\n");
    svClient_t* client = SV_SlotByNumber();
    // Starts at 2 to leave out the client number. A bad number has been reported by now, but a
    // text that is too long ends the command without a message.
    const auto line = ChatLine("^6console: ", 2);
    if (!client || !line) return;
    // The message goes to one client, so the console prints its own copy.
    Com_Print("%s\n", *line);
    SV_SendCommandText(client, "chat \"%s\"", *line);
}

void SV_Locations_f() {
    if (!SV_RequireRunningServer()) return;
    if (!svVars.clientTLD->enabled()) return Com_Print("Disabled on this server.\n");
    SV_PrintLocations(nullptr);
}

// The names that share `SV_Map_f` differ by spelling alone: it reads "sp", "dev", "cpm" and "vvx"
// out of the name it was called by. A new name in this group gets its meaning in the same way.
constexpr CommandDefinition OPERATOR_COMMANDS[] = {
    {"heartbeat", SV_HeartbeatSoon},
    {"kick", SV_Kick_f},
    {"clientkick", SV_ClientKick_f},
    {"status", SV_Status_f},
    {"dumpuser", SV_DumpUser_f},
    {"map_restart", SV_MapRestart_f},
    {"sectorlist", SV_ListSectors_f},
    {"map", SV_Map_f, SV_CompleteMapName},
    {"cpm", SV_Map_f, SV_CompleteMapName},
    {"vvx", SV_Map_f, SV_CompleteMapName},
    {"devmap", SV_Map_f, SV_CompleteMapName},
    {"devcpm", SV_Map_f, SV_CompleteMapName},
    {"devvvx", SV_Map_f, SV_CompleteMapName},
    {"spmap", SV_Map_f, SV_CompleteMapName},
    {"spdevmap", SV_Map_f, SV_CompleteMapName},
    {"killserver", SV_KillServer_f},
    {"filter", SV_Filter_f},
    {"filtercmd", SV_FilterCmd_f},
};

// Adding and removing use this same table, so an entry put here is also taken away again.
constexpr CommandDefinition DEDICATED_COMMANDS[] = {
    {"serverinfo", SV_ServerInfo_f}, {"systeminfo", SV_SystemInfo_f}, {"tell", SV_Tell_f}, {"say", SV_Say_f},
    {"locations", SV_Locations_f},
};

}  // namespace

void SV_AddOperatorCommands() { Cmd_AddCommands(OPERATOR_COMMANDS); }
void SV_AddDedicatedConsoleCmds() { Cmd_AddCommands(DEDICATED_COMMANDS); }
void SV_RemoveDedicatedConsoleCmds() { Cmd_DeleteCommands(DEDICATED_COMMANDS); }
