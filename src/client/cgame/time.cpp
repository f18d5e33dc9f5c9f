#include "client/cgame/time.h"

#include "base/fixed_vector.h"
#include "base/number.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/demo/playback.h"
#include "client/frame.h"
#include "client/level.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "platform/system.h"

namespace {

/// How far the delta may be off before it is set anew, and before it is moved half way.
constexpr int64_t RESET_MSEC = 500;
constexpr int64_t FAST_ADJUST_MSEC = 100;

/// A frame this close to the newest snapshot counts as having caught up with it.
constexpr int32_t EXTRAPOLATION_MARGIN_MSEC = 5;

constexpr int32_t TIMEDEMO_FRAME_MSEC = 50;

void EnterGame() {
    cls.state = CONNSTATE_IN_GAME;
    CL_ForgetSavedGameDir();
    cl.lastShownServerTime = clConn.timeDemoBaseTime = cl.snap.serverTime;
    cl.timeDelta = WrappingSub(cl.snap.serverTime, cls.realtime);
    if (!clVars.activeAction->string.empty()) {
        const CommandSource source = Cvar_RunSource(*clVars.activeAction);
        Cbuf_AddText(clVars.activeAction->string, source);
        Cbuf_AddText("\n", source);
        Cvar_ForceSet("activeAction", "");
    }
    Sys_NotifyGameActive();
}

void AwaitFirstSnapshot() {
    if (clConn.demoplaying) {
        // The frame that loaded the level was long, and must not count as time of the demo.
        if (!std::exchange(clConn.firstDemoFrameSkipped, true)) return;
        CL_ReadDemoMessage();
    }
    if (std::exchange(cl.newSnapshots, false) && !(cl.snap.snapFlags & SNAPFLAG_NOT_ACTIVE)) EnterGame();
}

/// 0 when no remembered snapshot has one.
float MedianPing() {
    FixedVector<int32_t, PACKET_BACKUP> pings;
    for (const snapFrame_t& frame : cl.snapshots.slots) {
        if (frame.ping > 0 && frame.ping < UNKNOWN_PING) pings.push_back(frame.ping);
    }
    if (pings.empty()) return 0;
    std::ranges::sort(pings);
    return static_cast<float>(pings[(pings.size() - 1) / 2] + pings[pings.size() / 2]) / 2;
}

/// How far ahead of the smooth time the player wants to see.
int32_t Nudge() {
    if (clVars.autoNudge->value == 0) return -clVars.timeNudge->integer;
    return SaturatingCast(double{clVars.autoNudge->value * MedianPing()} + 0.5);
}

void AdvanceShownTime() {
    const int32_t target = WrappingAdd(cls.realtime, cl.timeDelta);
    cl.lastShownServerTime = cl.serverTime = std::max(WrappingAdd(target, Nudge()), cl.lastShownServerTime);
    if (target >= int64_t{cl.snap.serverTime} - EXTRAPOLATION_MARGIN_MSEC) cl.extrapolating = true;
}

/// Creeps ahead, and backs off twice as fast whenever it ran out of snapshots. So it settles just behind the newest.
void DriftTimeDelta() {
    const float timescale = comVars.timescale->value;
    if (timescale != 0 && timescale != 1) return;
    cl.timeDelta = WrappingAdd(cl.timeDelta, std::exchange(cl.extrapolating, false) ? -2 : 1);
}

void AdjustTimeDelta() {
    const bool shown = clVars.showTimeDelta->enabled();
    const int32_t newDelta = WrappingSub(cl.snap.serverTime, cls.realtime);
    const int64_t error = std::abs(int64_t{newDelta} - cl.timeDelta);
    if (error > RESET_MSEC) {
        cl.timeDelta = newDelta;
        cl.lastShownServerTime = cl.serverTime = cl.snap.serverTime;
        if (shown) Com_Print("<RESET> ");
    } else if (error > FAST_ADJUST_MSEC) {
        cl.timeDelta = static_cast<int32_t>((int64_t{cl.timeDelta} + newDelta) >> 1);
        if (shown) Com_Print("<FAST> ");
    } else {
        DriftTimeDelta();
    }
    if (shown) Com_Print("%i ", cl.timeDelta);
}

/// Every run of a timed demo draws the same frames, however fast.
void StepTimedDemo() {
    if (clConn.timeDemoFrames++ == 0) clConn.timeDemoStart = Sys_ElapsedMsec();
    cl.serverTime = WrappingAdd(clConn.timeDemoBaseTime, WrappingMul(clConn.timeDemoFrames, TIMEDEMO_FRAME_MSEC));
}

void FollowDemo() {
    if (comVars.timescale->value == 0) {
        cl.timeDelta = WrappingSub(cl.timeDelta, cls.frametime);
    } else {
        AdvanceShownTime();
    }
    cl.newSnapshots = false;
    if (comVars.timedemo->enabled()) StepTimedDemo();
    while (cls.state == CONNSTATE_IN_GAME && cl.snap.serverTime <= cl.serverTime) CL_ReadDemoMessage();
}

void FollowServer() {
    AdvanceShownTime();
    if (std::exchange(cl.newSnapshots, false)) AdjustTimeDelta();
}

bool IsLocalGamePaused() { return comVars.svRunning->enabled() && comVars.svPaused->enabled() && CL_PauseRequested(); }

}  // namespace

void CL_SetCGameTime() {
    if (cls.state == CONNSTATE_AWAITING_SNAPSHOT) AwaitFirstSnapshot();
    if (cls.state != CONNSTATE_IN_GAME) return;
    if (!cl.snap.valid) Com_RaiseError(ERR_DROP, "CL_SetCGameTime: !cl.snap.valid");
    if (IsLocalGamePaused()) return;
    if (cl.snap.serverTime < std::exchange(cl.oldFrameServerTime, cl.snap.serverTime)) {
        Com_RaiseError(ERR_DROP, "cl.snap.serverTime < cl.oldFrameServerTime");
    }
    clConn.demoplaying ? FollowDemo() : FollowServer();
}
