/*
 * Runs the client's part of a frame in a fixed order: downloads first, then the clock, outgoing
 * commands and the game module's time, and last picture, sound, film and console. While the client
 * has left the server for a download, a short path only moves the clock, redraws and runs the
 * console. `cls.realtime` advances before the timeout check, which compares it with the time of
 * the last packet.
 */
#include "client/frame.h"

#include "base/number.h"
#include "client/capture/capture.h"
#include "client/capture/pacing.h"
#include "client/cgame/time.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/connection/handshake.h"
#include "client/connection/reliable.h"
#include "client/console/console.h"
#include "client/demo/automatic.h"
#include "client/download/http.h"
#include "client/download/map.h"
#include "client/film/cinematic.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/screen/debug_graph.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "client/variables.h"
#include "core/engine_state.h"

namespace {

/// After a stall of the client's own, packets may be waiting unread. They get this many frames to arrive.
constexpr int32_t TIMEOUT_GRACE_FRAMES = 5;

void AdvanceClock(int msec) {
    cls.realtime = WrappingAdd(cls.realtime, msec);
    cls.frametime = msec;
}

bool IsIdleWithoutMenu() {
    return cls.state == CONNSTATE_DISCONNECTED && uiVM && !Key_IsCaptured(KEYCAPTURE_UI) &&
           !comVars.svRunning->enabled();
}

bool IsServerOverdue() {
    if (!CL_IsConnected() || (CL_PauseRequested() && comVars.svPaused->enabled())) return false;
    // Widened to 64 bits because a large timeout in seconds times 1000 could overflow 32. A
    // timeout of 200 allows 200000 ms.
    return WrappingSub(cls.realtime, clConn.lastPacketTime) > clVars.timeout->integer * int64_t{1000};
}

void CheckTimeout() {
    if (clConn.demoplaying) return;
    // One frame that isn't overdue resets the count, so only overdue frames in a row add up:
    // counts 1 to 5 are let pass, and the sixth drops the connection.
    cl.timeoutcount = IsServerOverdue() ? cl.timeoutcount + 1 : 0;
    if (cl.timeoutcount <= TIMEOUT_GRACE_FRAMES) return;
    Com_Print("\nServer connection timed out.\n");
    CL_AbandonLevel("Server connection timed out.", false);
    CL_CallUI(UIVM_SET_MENU, UIMENU_MAIN);
}

void Present(int realMsec) {
    SCR_DrawNextFrame();
    SND_Update(realMsec);
}

/// True when the client has left the server for this download, and so has nothing else to do.
bool DriveServerDownload() {
    if (!CL_cURL_Active()) return false;
    CL_cURL_Step();
    return clConn.httpDisconnected;
}

}  // namespace

void CL_RunFrame(int msec, int realMsec) {
    CL_StepMapDownload();
    if (!comVars.clRunning->enabled()) return;
    cls.realFrametime = realMsec;

    if (DriveServerDownload()) {
        AdvanceClock(msec);
        Present(realMsec);
        return Con_RunConsole();
    }

    if (IsIdleWithoutMenu()) CL_ShowMainMenu();
    // The paced length replaces `msec` before the clock moves, so the game follows the video's
    // time, while the sound still gets `realMsec`.
    msec = CL_PaceCapturedFrame(msec);
    CL_FollowAutoRecording();
    AdvanceClock(msec);
    SCR_GraphFrameTime(msec);

    if (cls.state >= CONNSTATE_CONNECTED && !CL_PauseRequested()) CL_SendChangedUserinfo();
    CheckTimeout();
    CL_SendCmd();
    CL_ResendConnectRequest();

    CL_SetCGameTime();
    Present(realMsec);
    SCR_RunCinematic();
    Con_RunConsole();
}

bool CL_SkipFrameWait() { return CL_AviIsRecording() || (comVars.timedemo->enabled() && clConn.demofile != 0); }

bool CL_PauseRequested() { return comVars.clPaused->enabled() || comVars.clPaused->modified; }
