/*
 * Drives one pass of the main loop: it waits until the frame is due, handles events and commands,
 * advances the server and then, unless dedicated, the client. `com_prevFrameTime` and
 * `com_frameEventTime` hold the starts of the last two frames; their difference feeds the limiter
 * before the wait and gives the frame's real length after it. `com_dedicatedMode` records the mode
 * that the engine is in, and a change of the `dedicated` variable is acted on between the server's
 * stage and the client's.
 */
#include "app/frame.h"

#include "app/frame_timing.h"
#include "base/number.h"
#include "client/frame.h"
#include "client/lifecycle.h"
#include "client/modules/lifecycle.h"
#include "collision/trace.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/events.h"
#include "core/history.h"
#include "core/print.h"
#include "network/send.h"
#include "network/socket/sockets.h"
#include "platform/console.h"
#include "platform/system.h"
#include "platform/window_state.h"
#include "server/console/commands.h"
#include "server/frame.h"
#include "server/lifecycle.h"
#include "server/pacing.h"

namespace {

/// Waits end this early, since the system tends to wake late.
constexpr int WAKE_EARLY_MICROSECONDS = 500;

FrameLimiter limiter;
int32_t com_prevFrameTime = 0;
uint32_t com_frameCount = 0;

/// The milliseconds of each stage of a frame, for `com_speeds`.
struct FrameCosts {
    int events = 0;
    int server = 0;
    int lateEvents = 0;
    int client = 0;
};

template <typename Stage>
int MsecSpentOn(const Stage& stage) {
    const int32_t start = Sys_ElapsedMsec();
    stage();
    return WrappingSub(Sys_ElapsedMsec(), start);
}

// Clears the mark as it reads it, so that each change is acted on once.
bool TakeModified(cvar_t* variable) { return std::exchange(variable->modified, false); }

void ApplyChangedSettings() {
    // The mark is taken on a dedicated server too, where nothing follows; `BecomeClient` applies
    // `viewlog` itself.
    if (TakeModified(comVars.viewlog) && !comVars.dedicated->enabled())
        Sys_ShowConsole(comVars.viewlog->integer, false);
    if (TakeModified(comVars.affinityMask)) Sys_ApplyAffinityMask(comVars.affinityMask->integer);
}

int FrameRateLimit() {
    const bool idles = !sysWindowState.windowActive && comVars.maxFpsUnfocused->integer > 0;
    return (idles ? comVars.maxFpsUnfocused : comVars.maxFps)->integer;
}

/// Handles packets as they come until `interval` has passed since the last frame began.
void WaitOnSockets(int interval) {
    // Stops at 0 when overdue: of an interval of 8, 5 ms gone leave 3 and 20 gone leave 0.
    const auto remaining = [&] {
        return interval - std::min(WrappingSub(Com_EventClock(), com_frameEventTime), interval);
    };
    // The test comes last, so that the sockets get a turn even when the frame is already due.
    do {
        int sleep = remaining();
        if (comVars.svRunning->enabled()) sleep = std::min(sleep, SV_ServicePendingSends());
        // A client waits in slices of `yieldCpu` and runs the event loop before each, so that
        // events need not sit until the frame begins.
        if (!com_dedicatedMode && sleep > comVars.yieldCpu->integer) {
            sleep = comVars.yieldCpu->integer;
            Com_EventLoop();
        }
        NET_WaitForPackets(WrappingMul(sleep, 1000) - WAKE_EARLY_MICROSECONDS);
    } while (remaining() > 0);
}

void WaitForFrame(bool skipWait) {
    // Such frames do not follow the limiter's rate, and a carry kept across them would distort the
    // next limited wait.
    if (skipWait || comVars.dedicated->enabled()) limiter.reset();
    if (skipWait) return;
    const int lastInterval = WrappingSub(com_frameEventTime, com_prevFrameTime);
    WaitOnSockets(comVars.dedicated->enabled() ? SV_MsecUntilFrame()
                                               : limiter.nextInterval(lastInterval, FrameRateLimit()));
}

void BecomeClient() {
    SV_Teardown("dedicated set to 0");
    SV_RemoveDedicatedConsoleCmds();
    CL_Initialize();
    Sys_ShowConsole(comVars.viewlog->integer, false);
    com_dedicatedMode = false;
    CL_StartModulesIfRunning();
}

void BecomeDedicated() {
    CL_Shutdown("", false);
    CL_ClearLevelMemory();
    Sys_ShowConsole(CONSOLE_SHOWN, true);
    SV_AddDedicatedConsoleCmds();
    com_dedicatedMode = true;
}

void FollowDedicatedVariable() {
    if (!comVars.dedicated->modified) return;
    Cvar_Get("dedicated", "0", 0);  // Lets the latched value take effect.
    // Cleared after `Cvar_Get`, so that a mark left by applying the latched value does not count
    // as another change.
    comVars.dedicated->modified = false;
    // Between 1 and 2 there is no client to stop, and clearing its level would take the running server's along.
    if (comVars.dedicated->enabled() == com_dedicatedMode) return;
    com_dedicatedMode ? BecomeClient() : BecomeDedicated();
}

void Report(const FrameCosts& costs) {
    if (comVars.speeds->enabled()) {
        // `all` leaves out the first event stage, which includes the wait, while `ev` counts it.
        // The game's time is part of the server's: 5 ms of server with 3 in the game print as sv
        // 2, gm 3.
        Com_Print("frame:%i all:%3i sv:%3i ev:%3i cl:%3i gm:%3i rf:%3i bk:%3i\n", com_frameCount,
                  costs.server + costs.lateEvents + costs.client, costs.server - com_timeGame,
                  costs.events + costs.lateEvents, costs.client - com_timeFrontend - com_timeBackend, com_timeGame,
                  com_timeFrontend, com_timeBackend);
    }
    if (comVars.showTrace->enabled()) {
        const auto [traces, brushes, patches, points] = std::exchange(cmCounters, {});
        Com_Print("%4i traces  (%ib %ip) %4i points\n", traces, brushes, patches, points);
    }
}

}  // namespace

void Com_StartFrameClock() { com_prevFrameTime = com_frameEventTime = Com_EventClock(); }

void Com_RunFrame(bool skipWait) {
    ApplyChangedSettings();
    FrameCosts costs;
    costs.events = MsecSpentOn([&] {
        WaitForFrame(skipWait);
        // Moved on only after the wait, which needs the old pair for the last interval.
        com_prevFrameTime = com_frameEventTime;
        com_frameEventTime = Com_EventLoop();
        Cbuf_Run();
    });

    const int realMsec = WrappingSub(com_frameEventTime, com_prevFrameTime);
    const int msec = Com_GameMsec(realMsec);
    costs.server = MsecSpentOn([&] { SV_RunFrame(msec); });
    // Comes before the test below, so that a client just started runs its first frame in this same
    // pass.
    FollowDedicatedVariable();

    if (!comVars.dedicated->enabled()) {
        // What the server just sent reaches its own client in the same frame.
        costs.lateEvents = MsecSpentOn([] {
            Com_EventLoop();
            Cbuf_Run();
        });
        costs.client = MsecSpentOn([&] { CL_RunFrame(msec, realMsec); });
    }
    NET_FlushDelayedPackets();
    CmdHistory_SaveIfChanged();
    Report(costs);
    ++com_frameCount;
}
