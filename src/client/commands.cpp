/*
 * Gives the client's console commands their handlers. One constant table pairs each name with a
 * function, sometimes with a completer for its argument and a limit on who may run it. Most
 * handlers live in other client modules, while the small reporting ones here read `cl.gameState`,
 * the user info variables or the filesystem's lists and print them. The table is handed over whole
 * both to add and to remove the commands, so the two cannot drift apart.
 */
#include "client/commands.h"

#include "base/info_string.h"
#include "client/browser/master.h"
#include "client/browser/pings.h"
#include "client/browser/remote_console.h"
#include "client/browser/status.h"
#include "client/capture/capture.h"
#include "client/connection/connect.h"
#include "client/connection/disconnect.h"
#include "client/connection/reliable.h"
#include "client/demo/playback.h"
#include "client/demo/recording.h"
#include "client/demo/video_commands.h"
#include "client/download/map.h"
#include "client/film/cinematic.h"
#include "client/level.h"
#include "client/modules/restart.h"
#include "client/screen/video_modes.h"
#include "client/state.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "filesystem/references.h"
#include "network/local_addresses.h"

namespace {

// Empty slots are skipped but the index is still that of the slot, so gaps in the printed numbers
// are unused configstrings.
void CL_Configstrings_f() {
    if (cls.state != CONNSTATE_IN_GAME) return Com_Print("Not connected to a server.\n");
    for (int32_t index = 0; index < MAX_CONFIGSTRINGS; ++index) {
        if (!cl.gameState[index].empty()) Com_Print("%4i: %s\n", index, cl.gameState[index]);
    }
}

void CL_ClientInfo_f() {
    // A copy, so hiding the password below leaves the variable itself as it was.
    InfoString userinfo(Cvar_BuildInfoString(CVAR_USERINFO));
    // The one secret that the user info carries.
    if (Info_DeleteKey(userinfo, JOIN_PASSWORD) > 0) Info_SetValueForKey(userinfo, JOIN_PASSWORD, "(hidden)");

    Com_Print("--------- Client Information ---------\n");
    Com_Print("state: %i\n", cls.state);
    Com_Print("Server: %s\n", cls.servername);
    Com_Print("User info settings:\n");
    Info_PrintPairs(userinfo);
    Com_Print("--------------------------------------\n");
}

// An empty configstring prints nothing, not even the heading. That is the case while
// `cl.gameState` is cleared, as between two maps of a local server.
void PrintInfoConfigstring(int32_t index, std::string_view heading) {
    if (cl.gameState[index].empty()) return;
    Com_PrintText(heading);
    Info_PrintPairs(cl.gameState[index]);
}

// Without an argument it only reports. With one it sets the head along with the body, so a
// separately chosen `headmodel` is overwritten.
void CL_Model_f() {
    const std::string_view model = Cmd_Arg(1);
    if (model.empty()) return Com_Print("model is set to %s\n", Cvar_StringByName("model"));
    Cvar_ForceSet("model", model);
    Cvar_ForceSet("headmodel", model);
}

// The command's own name counts as argument 1 here, so 2 is the word that CL_Model_f reads as
// Cmd_Arg(1). Later words get no completion.
void CompleteModel(std::string_view, int argNumber) {
    if (argNumber == 2) EditLine_CompletePlayerModel();
}

// The order in an entry is name, handler, completer, permitted use. An entry that needs the last
// but has no completer must hold its place with nullptr, as "download" does. Lambdas wrap
// functions that need arguments or whose result has to be printed.
constexpr CommandDefinition COMMANDS[] = {
    {"connect", CL_StartConnect_f},
    {"reconnect", CL_Reconnect_f},
    {"disconnect", CL_LeaveServer_f},
    {"cmd", CL_PassToServer_f},
    {"model", CL_Model_f, CompleteModel},

    {"vid_restart", CL_RestartVideo_f},
    {"snd_restart", CL_RestartSound_f},
    {"modelist", CL_ModeList_f},

    {"configstrings", CL_Configstrings_f},
    {"clientinfo", CL_ClientInfo_f},
    {"serverinfo", [] { PrintInfoConfigstring(CONFIGSTRING_SERVERINFO, "Server info settings:\n"); }},
    {"systeminfo", [] { PrintInfoConfigstring(CONFIGSTRING_SYSTEMINFO, "System info settings:\n"); }},
    {"showip", NET_PrintLocalAddresses},
    {"fs_openedList", [] { Com_Print("Opened PK3 Names: %s\n", FS_PakNameList()); }},
    {"fs_referencedList", [] { Com_Print("Referenced PK3 Names: %s\n", FS_ReferencedNameList()); }},

    {"record", CL_Record_f, CL_CompleteRecordName},
    {"stoprecord", CL_StopRecord_f},
    {"demo", CL_PlayDemo_f, CL_CompleteDemoName},
    {"video", CL_Video_f, CL_CompleteVideoName},
    {"video-pipe", CL_Video_f, CL_CompleteVideoName},
    {"stopvideo", [] { CL_AviStop(); }},
    {"cinematic", CL_PlayCinematic_f},

    {"localservers", CL_LocalServers_f},
    {"globalservers", CL_GlobalServers_f},
    {"ping", CL_Ping_f},
    {"serverstatus", CL_ServerStatus_f},
    // It sends the password, to a server that a restricted source may have chosen.
    {"rcon", CL_Rcon_f, CL_CompleteRcon, CommandUse::TrustedOnly},
    // What to download is the player's choice, as whether to is.
    {"download", CL_Download_f, nullptr, CommandUse::TrustedOnly},
    {"dlmap", CL_Download_f, nullptr, CommandUse::TrustedOnly},
};

}  // namespace

void CL_AddCommands() { Cmd_AddCommands(COMMANDS); }
void CL_RemoveCommands() { Cmd_DeleteCommands(COMMANDS); }
