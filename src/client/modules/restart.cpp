#include "client/modules/restart.h"

#include "base/number.h"
#include "base/text.h"
#include "client/capture/capture.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/demo/recording.h"
#include "client/modules/lifecycle.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "filesystem/lifecycle.h"
#include "filesystem/references.h"
#include "platform/system.h"

namespace {

/// Some modules ask for a video restart whenever they start, which would never end.
constexpr int64_t RESTART_PAUSE_MSEC = 500;

void StopEverything(bool keepWindow) {
    CL_AviStop();
    if (clConn.demorecording) CL_StopRecord_f();
    SND_StopAll();
    CL_StopCGame();
    CL_StopUI();
    SND_Shutdown();
    CL_ShutdownRenderer(keepWindow ? RSHUT_GL_RESOURCES : RSHUT_WINDOW);
    cls.rendererStarted = cls.soundStarted = cls.soundRegistered = false;
}

/// Other modules may be loaded this time, so a pure server must check again.
void WithdrawPureList() {
    CL_QueueReliableCommand("vdr");
    FS_ClearPakRefFlags(PAKREF_UI | PAKREF_CGAME);
}

}  // namespace

void CL_RestartSubsystems(bool keepWindow) {
    StopEverything(keepWindow);
    WithdrawPureList();
    if (!clConn.demoplaying) FS_RestartOnChange(clConn.checksumFeed, false);
    Cvar_ForceSet("cl_paused", "0");
    CL_ClearLevelMemory();

    CL_InitRenderer();
    CL_StartModulesIfRunning();
    const bool inLevel = CL_IsConnected() && cls.state > CONNSTATE_CONNECTED;
    if (std::exchange(cls.cgameRestartPending, false) || inLevel) {
        CL_InitCGame();
        CL_SendPureList();
    }
}

void CL_RestartVideo_f() {
    const int64_t sinceStart = WrappingSub(Sys_ElapsedMsec(), cls.lastRestartTime);
    if (cls.lastRestartTime != 0 && std::abs(sinceStart) < RESTART_PAUSE_MSEC) return;
    CL_RestartSubsystems(EqualsNoCase(Cmd_Arg(1), "keep_window"));
}

/// The modules hold handles of sounds, so they must start again too.
void CL_RestartSound_f() { CL_RestartSubsystems(true); }
