/*
 * Works out the wait before a frame and turns real time into game time; only the limiter keeps
 * state from one frame to the next.
 */
#include "app/frame_timing.h"

#include "base/number.h"
#include "core/engine_state.h"
#include "core/print.h"

namespace {

/// A local game waits for its player; a remote one must be caught up with.
constexpr int MAX_LOCAL_GAME_MSEC = 200;
constexpr int MAX_FRAME_MSEC = 5000;
constexpr int HITCH_MSEC = 500;

int ScaledMsec(int realMsec) {
    const float scale = comVars.timescale->value;
    const int fixed = comVars.fixedTime->integer;
    // At least 1, so that a small scale cannot stop the game: 0.1 of 4 ms still gives 1.
    if (scale != 0) return std::max(fixed != 0 ? fixed : SaturatingCast(scale * static_cast<float>(realMsec)), 1);
    if (fixed != 0) return fixed;
    return comVars.cameraMode->enabled() ? 0 : realMsec;
}

}  // namespace

int FrameLimiter::nextInterval(int lastInterval, int framesPerSecond) {
    const int target = framesPerSecond > 0 ? 1000 / framesPerSecond : 1;
    // At 125 frames a second the target is 8: after a frame of 10 the carry is 2 and the next
    // interval 6. Capped at the target, a stall of 100 makes the next interval 0, not negative.
    com_frameCarry = std::min(WrappingAdd(lastInterval, com_frameCarry - target), target);
    return WrappingSub(target, com_frameCarry);
}

int Com_GameMsec(int realMsec) {
    const int msec = ScaledMsec(realMsec);
    if (!comVars.svRunning->enabled()) return std::min(msec, MAX_FRAME_MSEC);
    if (!comVars.dedicated->enabled()) return std::min(msec, MAX_LOCAL_GAME_MSEC);
    if (msec > HITCH_MSEC) Com_Print("Hitch warning: %i msec frame time\n", msec);
    return std::min(msec, MAX_FRAME_MSEC);
}
