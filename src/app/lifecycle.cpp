#include "app/lifecycle.h"

#include "app/command_line.h"
#include "app/configuration.h"
#include "base/scope_guard.h"
#include "base/text.h"
#include "client/connection/disconnect.h"
#include "client/lifecycle.h"
#include "client/modules/lifecycle.h"
#include "client/parse/system_info.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/log_file.h"
#include "filesystem/lifecycle.h"
#include "filesystem/pure.h"
#include "platform/system.h"
#include "server/lifecycle.h"
#include "vm/module.h"

namespace {

using Reason = FixedString<MAX_PRINT_CHARS>;

/// Lets modules be freed although a call into them never returned.
auto AllowFreeingRunningModules() {
    VM_ForceFreeBegin();
    return ScopeGuard(VM_ForceFreeEnd);
}

void Com_CloseLogAndJournal() {
    Com_CloseLog();
    Com_CloseJournal();
}

void AbandonGame(std::string_view reason) {
    const auto window = AllowFreeingRunningModules();
    SV_Teardown(reason);
    Com_ClosePrintRedirect();
    CL_DisconnectIfRunning(false);
    CL_ResetModulesAndMemory();
}

void ShutDownAfterFatalError() {
    const auto reason = Formatted<MAX_PRINT_CHARS>("Server fatal crashed: %s", Com_ErrorText());
    const auto window = AllowFreeingRunningModules();
    CL_Shutdown(reason, true);
    SV_Teardown(reason);
    Com_ClosePrintRedirect();
}

void ShutDownForQuit(std::string_view reason) {
    const auto window = AllowFreeingRunningModules();
    SV_Teardown(reason.empty() ? "Server quit" : reason);
    CL_Shutdown(reason.empty() ? "Client quit" : reason, true);
}

/// As at start-up, the command line overrides the defaults and the scripts. The game directory it named has been
/// replaced by the one that the restart is for, and while connected the server's settings hold.
void ApplyCommandLine() {
    Com_ApplyStartupSetsWhere(
        [](std::string_view name) { return !EqualsNoCase(name, "fs_game") && !CL_ServerImposes(name); });
}

}  // namespace

void Com_RecoverFromError(EngineError error) {
    switch (error.kind) {
        case ERR_DROP:
            Com_Print("********************\nERROR: %s\n********************\n", Com_ErrorText());
            AbandonGame(Formatted<MAX_PRINT_CHARS>("Server crashed: %s", Com_ErrorText()));
            break;
        case ERR_DISCONNECTED_BY_SERVER:
        case ERR_LOCAL_DISCONNECT: AbandonGame("Server disconnected"); break;
        default:
            ShutDownAfterFatalError();
            CmdHistory_SaveIfChanged();  // The line that ended the program is worth keeping.
            Com_CloseLogAndJournal();
            com_fatalShutdown = true;
            Sys_FatalError(Com_ErrorText());
    }
    FS_StorePurePaks("", "");
    com_inErrorHandler = false;
}

void Com_RestartForGameDir(int32_t checksumFeed, bool disconnect) {
    if (com_restartingGameDir || !com_startupDone) return;
    const ScopedValue restarting(com_restartingGameDir, true);
    if (disconnect) {
        CL_DisconnectIfRunning(false);
        CL_StopAllModules();
        CL_ClearLevelMemory();
    }
    if (comVars.svRunning->enabled()) SV_Teardown("Game directory changed");

    CmdHistory_SaveIfChanged();
    CmdHistory_Reset();
    FS_Teardown(false);
    com_configUnread = true;
    Cvar_ResetAll(true);
    ApplyCommandLine();  // The filesystem reads some of them as it starts, and the log goes on only with `logfile`.
    if (CL_GameRestartInProgress()) CL_ApplyServerSystemInfo(false);
    FS_Startup(checksumFeed);
    Com_ExecStartupConfigs();
    ApplyCommandLine();
    if (disconnect) CL_StartModulesIfRunning();
}

void Com_QueueCommandLineAfterFallback() {
    // They run after the error of the fall-back, which has ended any connection: no server's settings hold then.
    Com_QueueStartupSetsWhere([](std::string_view name) { return !EqualsNoCase(name, "fs_game"); });
}

void Com_GameDirRestart_f() {
    Cvar_ForceSet("fs_game", Cmd_Arg(1));
    Com_RestartForGameDir(0, true);
}

void Com_Quit_f() {
    if (!com_inErrorHandler) {
        ShutDownForQuit(Reason(Cmd_JoinArgs(1)));
        CmdHistory_SaveIfChanged();
        Com_CloseLogAndJournal();
        FS_Teardown(true);
    }
    Sys_Exit();
}
