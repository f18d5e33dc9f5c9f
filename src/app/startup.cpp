/*
 * Brings the engine up in stages, each of which relies on what the one before it left behind.
 * Variables and the zone exist before the file system and scripts are used, the scripts have run
 * before the hunk is sized, and the hunk exists before the server and client start. The stages
 * pass their results on through console variables and through `com_dedicatedMode`, which is
 * settled before anything asks whether a client is wanted.
 */
#include "app/startup.h"

#include "app/command_line.h"
#include "app/configuration.h"
#include "app/frame.h"
#include "app/lifecycle.h"
#include "app/processor.h"
#include "app/test_commands.h"
#include "client/input/bindings.h"
#include "client/lifecycle.h"
#include "client/modules/lifecycle.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/journal.h"
#include "core/random.h"
#include "core/start.h"
#include "core/zone.h"
#include "filesystem/lifecycle.h"
#include "filesystem/whole_file.h"
#include "network/channel/channel.h"
#include "network/message/delta.h"
#include "platform/console.h"
#include "platform/system.h"
#include "server/lifecycle.h"
#include "vm/module.h"

namespace {

void Com_MemInfo_f() {
    Hunk_PrintReport();
    Z_PrintReport(Cmd_Arg(1));
}

constexpr CommandDefinition COMMANDS[]{
    {"meminfo", Com_MemInfo_f},
    {"quit", Com_Quit_f},
    {"changeVectors", MSG_ChangeVectors_f},
    {"writeconfig", Com_WriteConfig_f, Cmd_CompleteScriptName},
    {"game_restart", Com_GameDirRestart_f},
};

// The default and the lower bound are text, and the result counts megabytes, not bytes.
// `Cvar_Register` fills `variable` through the address in the definition, so its value can be read
// straight after.
int PoolMegabytes(const char* name, const char* defaultValue, const char* least, const char* help) {
    cvar_t* variable = nullptr;
    Cvar_Register({{{&variable, name, defaultValue, CVAR_ARCHIVE | CVAR_LATCHED, IntRange(least), help}}});
    return variable->integer;
}

/// All that the command line alone decides, since no script has run yet.
void StartCoreServices() {
    Com_InitCore();
    Cvar_ForceSet("fs_game", "pelvar");
    // Comes before the zone is made, so that a `com_zoneMegs` on the command line counts. One set
    // in a script is read too late to size the zone in this run.
    Com_ApplyStartupSets();
    Z_InitMainZone(PoolMegabytes("com_zoneMegs", "12", "1", ""));
    Cmd_RegisterBuiltins();
    Com_RegisterBootVariables();
    Key_RegisterCommands();
}

void ReadConfiguration() {
    // Must come first, since the scripts are read through the file system.
    FS_Bootstrap();
    Com_OpenJournal();
    Com_ExecStartupConfigs();
    Com_ApplyStartupSets();       // The command line overrides the scripts.
    Com_ReportLeftOutCommands();  // Now that the log is open.
    Com_RegisterDedicatedVariable();
}

// Runs after the scripts, so a `com_hunkMegs` set in one of them decides the size. Whatever was
// loaded while reading the configuration must have been released by now, or startup ends here.
void StartHunk() {
    if (FS_OutstandingLoads() != 0) {
        Com_RaiseError(ERR_FATAL, "Hunk initialization failed. File system load stack not zero");
    }
    Hunk_Init(PoolMegabytes("com_hunkMegs", "512", "128", "The size of the hunk memory segment"));
}

void PrepareFrameLoop() {
    cvarModifiedMask &= ~CVAR_ARCHIVE;  // Reading the configuration is no reason to write it.
    Com_RegisterFrameVariables();
    com_dedicatedMode = comVars.dedicated->enabled();
    // Without a client, the log window is what a dedicated server has to show, so `viewlog` is
    // forced on. `Com_InitEngine` passes its value to `Sys_ShowConsole` at the end.
    if (com_dedicatedMode && !comVars.viewlog->enabled()) Cvar_ForceSet("viewlog", "1");
    // Decided once, here: turning developer mode on later does not bring startup back to this
    // line.
    if (Com_IsDeveloper()) Com_RegisterTestCommands();
    Cmd_AddCommands(COMMANDS);

    Sys_PlatformInit();
    Com_DetectProcessor();
    if (comVars.affinityMask->enabled()) Sys_ApplyAffinityMask(comVars.affinityMask->integer);
}

void StartServerAndClient() {
    // Two random bytes, so the port number given to the channel code differs from run to run.
    uint16_t channelPort = 0;
    Com_RandomBytes(MutableBytesOf(channelPort));
    Netchan_RegisterCvars(channelPort);
    VM_Setup();
    SV_Initialize();
    // The value that startup itself gave `dedicated` must not look like a later change.
    comVars.dedicated->modified = false;
    if (!com_dedicatedMode) CL_Initialize();
}

// The logo is queued as a command, while the intro waits in `nextmap`. The intro is marked as
// played when it is queued, not when it ends.
void QueueOpeningFilms() {
    if (!comVars.skipLogo->enabled()) Cbuf_AddText("cinematic wqlogo.RoQ\n");
    if (comVars.introPlayed->enabled()) return;
    Cvar_ForceSet("com_introplayed", "1");
    Cvar_ForceSet("nextmap", "cinematic intro.RoQ");
}

}  // namespace

void Com_InitEngine() {
    Com_Print("%s\n", Com_VersionText());
    StartCoreServices();
    ReadConfiguration();
    StartHunk();
    PrepareFrameLoop();
    StartServerAndClient();

    // `Com_QueueStartupCommands` stands on the left of the `&&` so that it runs on a dedicated
    // server too. Only the films depend on its result.
    if (!Com_QueueStartupCommands() && !com_dedicatedMode) QueueOpeningFilms();
    CL_StartModulesIfRunning();
    Com_StartFrameClock();
    Sys_ShowConsole(comVars.viewlog->integer, false);
    Cvar_ForceSet("ui_singlePlayerActive", "0");
    // Set after every stage has returned, so an error raised during startup leaves it untouched.
    com_startupDone = true;
    Com_Print("--- Common Initialization Complete ---\n");
}
