/*
 * Brings the whole client up and down. CL_Initialize resets the level and connection state before
 * it sets up input, commands and the renderer, and sets `cl_running` last. CL_Shutdown tests that
 * variable, so a call while the client is down has no effect. It disconnects first, while the
 * modules, sound and renderer still exist, and resets `cls` near the end.
 */
#include "client/lifecycle.h"

#include "base/scope_guard.h"
#include "client/cgame/module.h"
#include "client/commands.h"
#include "client/connection/disconnect.h"
#include "client/console/console.h"
#include "client/download/map.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/screen/renderer.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "client/variables.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "sound/sound.h"

namespace {

bool shuttingDown = false;

}  // namespace

void CL_Initialize() {
    Com_Print("----- Client Initialization -----\n");
    Con_Init();
    CL_ClearLevelState();
    CL_ForgetSavedGameDir();
    CL_KeepGameDirOnDisconnect(false);
    cls.state = CONNSTATE_DISCONNECTED;
    cls.realtime = 0;

    CL_InitInput();
    CL_RegisterVariables();
    CL_AddCommands();
    CL_InitRenderer();
    SCR_Init();
    Cvar_ForceSet("cl_running", "1");
    Com_Print("----- Client Initialization Complete -----\n");
}

void CL_Shutdown(std::string_view reason, bool quitting) {
    if (!IsEnabled(comVars.clRunning)) return;
    Com_Print("----- Client Shutdown (%s) -----\n", reason);
    if (shuttingDown) return Com_Print("WARNING: Recursive CL_Shutdown()\n");
    // Holds until the function returns. `cl_running` stays set during the steps below, so only
    // this flag stops a shutdown that one of them starts.
    const ScopedValue running(shuttingDown, true);

    CL_KeepGameDirOnDisconnect(quitting);
    CL_DisconnectIfRunning(false);
    CL_StopCGame();
    CL_StopUI();
    SND_Shutdown();
    CL_ShutdownRenderer(quitting ? RSHUT_DRIVER : RSHUT_WINDOW);

    Con_Shutdown();
    CL_RemoveCommands();
    CL_CancelMapDownload();
    CL_ShutdownInput();
    Cvar_ForceSet("cl_running", "0");
    std::construct_at(&cls);
    Key_SetCaptureMask(0);
    Com_Print("-----------------------\n");
}
