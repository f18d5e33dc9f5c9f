#include "server/frame.h"

#include <algorithm>

#include "core/command_buffer.h"
#include "core/console_line.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/print.h"
#include "platform/system.h"
#include "server/bots/library.h"
#include "server/clients/liveness.h"
#include "server/clients/userinfo.h"
#include "server/game/module.h"
#include "server/level/configstrings.h"
#include "server/level/spawn.h"
#include "server/lifecycle.h"
#include "server/passwords.h"
#include "server/queries/heartbeat.h"
#include "server/variables.h"
#include "server/world/snapshot.h"
#include "server/world/snapshot_store.h"

namespace {

constexpr int32_t LOWEST_RATE_LIMIT = 1000;

/// Beyond this level time the map restarts whoever is playing, well before the clock could wrap.
constexpr int32_t WRAP_RESTART_TIME = 0x78000000;
/// Beyond these it does so when nobody is: the first with a clock that runs on across maps, the second without.
constexpr int32_t IDLE_RESTART_TIME = 12 * 60 * 60 * 1000;
constexpr int32_t IDLE_RESTART_TIME_WITH_RESET = 0x40000000;

/// True when it changed the variable.
bool RaiseRateLimit(const cvar_t& limit) {
    if (limit.integer == 0 || limit.integer >= LOWEST_RATE_LIMIT) return false;
    Cvar_ForceSetInt(limit.name, LOWEST_RATE_LIMIT);
    return true;
}

/// Without a map only input or a packet brings work, unless a script or a console line is waiting or the input comes
/// from a journal.
void SleepUntilNeeded() {
    if (!Cbuf_IsEmpty() || Com_ConsoleLinesWait() || Com_JournalMode() == JOURNAL_REPLAY) return;
    CmdHistory_SaveIfChanged();  // The frame, which would write it, ends only when the next input comes.
    Sys_SleepMsec(-1);
}

/// The local player can pause the game only while nobody else is in it.
bool FollowPauseRequest() {
    if (!comVars.clPaused->enabled()) return false;
    const bool paused = std::ranges::count_if(svs.slots, &svClient_t::isConnectedHuman) <= 1;
    if (paused != comVars.svPaused->enabled()) Cvar_ForceSetInt("sv_paused", paused);
    return paused;
}

int32_t ScaledFrameMsec() {
    const int32_t msec = SaturatingCast(static_cast<float>(SV_FrameMsec()) * comVars.timescale->value);
    if (msec >= 1) return msec;
    Cvar_ForceSet("timescale", Formatted<32>("%f", svVars.fps->value * 0.001));
    Com_DevPrint("timescale adjusted to %f\n", comVars.timescale->value);
    return 1;
}

bool IsIdleForRestart() {
    const int32_t limit = svVars.levelTimeReset->enabled() ? IDLE_RESTART_TIME_WITH_RESET : IDLE_RESTART_TIME;
    const auto holdsNoHuman = [](const svClient_t& client) { return client.state == CS_FREE || client.isBot(); };
    return svLevel.levelTime > limit && std::ranges::all_of(svs.slots, holdsNoHuman);
}

/// True when it queued one, which ends the frame.
bool QueueDueRestart() {
    if (svLevel.levelTime > WRAP_RESTART_TIME) {
        SV_RestartMapFresh("Restarting server due to time wrapping");
    } else if (IsIdleForRestart()) {
        SV_RestartMapFresh("Restarting server");
    } else if (svLevel.restartTime != 0 && svLevel.levelTime >= svLevel.restartTime) {
        svLevel.restartTime = 0;
        Cbuf_AddText("map_restart 0\n");
    } else {
        return false;
    }
    return true;
}

void PublishChangedInfo() {
    if (cvarModifiedMask & CVAR_SERVERINFO) SV_PublishServerInfo();
    if (cvarModifiedMask & CVAR_SYSTEMINFO) SV_PublishSystemInfo();
}

void RunDueGameFrames(int32_t frameMsec) {
    while (svLevel.pendingMsec >= frameMsec) {
        svLevel.pendingMsec -= frameMsec;
        svs.serverTime = WrappingAdd(svs.serverTime, frameMsec);
        svLevel.levelTime = WrappingAdd(svLevel.levelTime, frameMsec);
        SV_CallGame(GAMEVM_FRAME, svLevel.levelTime);
    }
}

void RunGame(int32_t frameMsec) {
    const bool timed = comVars.speeds->enabled();
    const int32_t start = timed ? Sys_ElapsedMsec() : 0;
    SV_UpdatePings();
    if (comVars.dedicated->enabled()) SV_BotRunFrame(svLevel.levelTime);
    RunDueGameFrames(frameMsec);
    if (timed) com_timeGame = WrappingSub(Sys_ElapsedMsec(), start);
}

}  // namespace

void SV_RunFrame(int32_t msec) {
    if (comVars.dedicated->enabled() || SV_IsRunning()) SV_CheckPasswordsCarriable();
    if (Cvar_GroupChanged(CVAR_GROUP_SERVER)) SV_ApplyRateLimits();
    if (svVars.killServer->enabled()) {
        SV_Teardown("Server was killed");
        Cvar_ForceSet("sv_killserver", "0");
        return;
    }
    if (!SV_IsRunning()) {
        if (comVars.dedicated->enabled()) SleepUntilNeeded();
        return;
    }
    if (FollowPauseRequest()) return;

    const int32_t frameMsec = ScaledFrameMsec();
    svLevel.pendingMsec = WrappingAdd(svLevel.pendingMsec, msec);
    // Beside a client the bots move at its frame rate, which looks smoother.
    if (!comVars.dedicated->enabled()) SV_BotRunFrame(WrappingAdd(svLevel.levelTime, svLevel.pendingMsec));
    if (QueueDueRestart()) return;

    PublishChangedInfo();
    RunGame(frameMsec);
    SV_CheckTimeouts();
    SV_BeginSnapshotPass();
    SV_SendDueSnapshots();
    SV_SendHeartbeats();
}

int32_t SV_MsecUntilFrame() { return svVars.fps ? std::max(WrappingSub(SV_FrameMsec(), svLevel.pendingMsec), 0) : 1; }

void SV_ApplyRateLimits() {
    if (RaiseRateLimit(*svVars.maxRate)) Com_DevPrint("sv_maxRate adjusted to 1000\n");
    if (RaiseRateLimit(*svVars.minRate)) Com_DevPrint("sv_minRate adjusted to 1000\n");
    Cvar_ClearGroupChanged(CVAR_GROUP_SERVER, false);
    if (svLevel.runState == SVRS_DEAD) return;
    for (svClient_t& client : svs.slots) {
        if (client.isConnected()) SV_ApplyUserinfo(client, false, false);
    }
}
