/*
 * Readies the level's clock and steps it before each game call, so a level that starts at time 0
 * runs its first frame at 108.
 */
#include "server/level/settling.h"

#include "server/game/module.h"
#include "server/state.h"

namespace {

/// Modules take time 0 for "never".
constexpr int32_t FIRST_LEVEL_TIME = 8;

}  // namespace

void SV_BeginLoadingLevel() {
    svLevel.runState = SVRS_LOADING;
    if (svLevel.levelTime == 0) svLevel.levelTime = FIRST_LEVEL_TIME;
}

void SV_RunSettlingFrame() {
    svLevel.levelTime = WrappingAdd(svLevel.levelTime, SETTLING_FRAME_MSEC);
    SV_CallGame(GAMEVM_FRAME, svLevel.levelTime);
}
