/*
 * Takes down a connection or demo in a fixed order: files and capture first, then the modules'
 * presentation, then the farewell to the server, and last the state in `cl` and `clConn`. The
 * steps before the last still read that state, so it must not be cleared sooner. File-wide flags
 * guard against a nested disconnect and decide whether the user's own game directory comes back.
 * The returned flag tells callers whether that has already restarted the modules.
 */
#include "client/connection/disconnect.h"

#include "base/scope_guard.h"
#include "client/capture/capture.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/demo/recording.h"
#include "client/download/map.h"
#include "client/download/sequence.h"
#include "client/film/cinematic.h"
#include "client/hooks.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/modules/lifecycle.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "filesystem/file.h"
#include "filesystem/lifecycle.h"
#include "filesystem/pure.h"
#include "vm/instance.h"

namespace {

constexpr int DISCONNECT_PACKETS = 3;

// Set for the length of CL_EndConnection. An error or a screen update on the way may ask for a
// disconnect again, and CL_DisconnectIfRunning then refuses.
bool disconnecting = false;
// Holds for one disconnect only, since RestoreGameDir resets it when it looks.
bool keepGameDir = false;
std::optional<FixedString<MAX_OSPATH>> savedGameDir;

void CloseFiles() {
    if (clConn.demorecording) CL_StopRecord_f();
    FS_CloseHandle(std::exchange(clConn.demofile, 0));
    CL_AbortServerDownload();
    CL_CancelInteractiveMapDownload();  // It would report to whichever server or demo comes next.
}

void FinishCapture() {
    if (!CL_AviIsRecording()) return;
    // The renderer may still owe the capture a frame. After an error, drawing it could raise the same one again.
    if (!com_inErrorHandler) {
        cls.framecount = WrappingAdd(cls.framecount, 1);
        SCR_UpdateScreen();
    }
    CL_AviStop();
}

void StopPresentation(bool closeMenus) {
    CL_StopCGame();
    SCR_StopCinematic();
    SND_StopAll();
    Key_ReleaseAll();
    if (closeMenus) CL_CallUI(UIVM_SET_MENU, UIMENU_NONE);
}

// Rebuilding `clConn` in place gives each field its default, among them the channel, the server
// address and the demo flags.
void ForgetServer() {
    CL_ClearLevelState();
    std::construct_at(&clConn);
    cls.state = CONNSTATE_DISCONNECTED;
    Cvar_ForceSet("sv_cheats", "1");
    Cmd_DeleteModuleCommands();
}

bool RestoreGameDir(int32_t checksumFeed) {
    // A kept directory leaves `savedGameDir` noted, so a later disconnect can still go back to it.
    if (std::exchange(keepGameDir, false) || !savedGameDir) return false;
    Cvar_ForceSet("fs_game", *std::exchange(savedGameDir, std::nullopt));
    FS_RestartOnChange(checksumFeed, true);
    return true;
}

bool IsInsideCall(const vmInstance_t* vm) { return vm && vm->callDepth > 0; }

}  // namespace

bool CL_EndConnection(bool showMainMenu) {
    const ScopedValue running(disconnecting, true);
    CloseFiles();
    FinishCapture();
    StopPresentation(showMainMenu);
    FS_ForgetServerArchives();
    if (CL_GameRestartInProgress()) return false;  // The connection outlives a restart that its server asked for.

    // Has to come before ForgetServer, which drops the channel it is sent through. A demo has no
    // server to tell.
    if (CL_IsConnected() && !clConn.demoplaying) CL_SendDisconnect();
    // Saved because ForgetServer resets it while the filesystem restart still needs it.
    const int32_t checksumFeed = clConn.checksumFeed;
    ForgetServer();
    return RestoreGameDir(checksumFeed);
}

bool CL_DisconnectIfRunning(bool showMainMenu) {
    return IsEnabled(comVars.clRunning) && !disconnecting && CL_EndConnection(showMainMenu);
}

// False from the disconnect means that nothing has restarted the modules yet, whether it ran or
// was refused, so they are reset here. After true a second restart would be wasted.
void CL_AbandonLevel(std::string_view message, bool showMainMenu) {
    Cvar_ForceSet("com_errorMessage", message);
    if (!CL_DisconnectIfRunning(showMainMenu)) CL_ResetModulesAndMemory();
}

void CL_SendDisconnect() {
    CL_QueueReliableCommand("disconnect", true);
    for (int packet = 0; packet < DISCONNECT_PACKETS; ++packet) CL_WritePacket();
}

void CL_LeaveServer_f() {
    SCR_StopCinematic();
    Cvar_ForceSet("ui_singlePlayerActive", "0");
    if (cls.state == CONNSTATE_DISCONNECTED || cls.state == CONNSTATE_CINEMATIC) return;
    // Disconnecting stops the client-game module, which must not happen while a module's code is
    // still on the call stack. The error leaves that code first.
    if (IsInsideCall(cgameVM) || IsInsideCall(uiVM)) Com_RaiseError(ERR_LOCAL_DISCONNECT, "Disconnected from server");

    clConn.serverMessage.clear();
    if (comVars.svRunning->enabled()) {
        clientHooks.stopLocalServer("Disconnected from server");
    } else {
        Com_Print("Disconnected from %s\n", cls.servername);
    }
    // The menus are left alone here because the main one is opened explicitly just below.
    CL_AbandonLevel("", false);
    CL_CallUI(UIVM_SET_MENU, UIMENU_MAIN);
}

void CL_SaveGameDir(std::string_view gameDir) {
    if (!savedGameDir) savedGameDir.emplace(gameDir);
}

void CL_ForgetSavedGameDir() { savedGameDir.reset(); }

void CL_KeepGameDirOnDisconnect(bool keep) { keepGameDir = keep; }
