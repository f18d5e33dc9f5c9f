// Where a trajectory is at a time, so that a mover costs no traffic while it keeps to its course.
#pragma once

#include <algorithm>

#include "api/game_state.h"
#include "shared/angles.h"

/// `trType`.
enum MotionType : int32_t {
    MOTION_STILL,   // At `trBase`.
    MOTION_PLAYER,  // At `trBase` with the velocity `trDelta`; a client interpolates between snapshots.
    MOTION_SLIDE,   // From `trBase` at `trTime` by `trDelta`, which takes `trDuration`.
    MOTION_SWING,   // About `trBase`, as far as `trDelta` each way, once in every `trDuration`.
    MOTION_FLIGHT,  // From `trBase` at `trTime` with the velocity `trDelta`, for ever.
};

inline Vec3 PositionAt(const entityMotion_t& motion, int32_t time) {
    if (motion.trType == MOTION_FLIGHT)
        return motion.trBase + static_cast<float>(time - motion.trTime) / 1000 * motion.trDelta;
    if (motion.trDuration <= 0) return motion.trBase;
    const auto share = [&](int32_t msec) { return static_cast<float>(msec) / static_cast<float>(motion.trDuration); };
    const int32_t passed = time - motion.trTime;
    switch (motion.trType) {
        case MOTION_SLIDE: return motion.trBase + share(std::clamp(passed, 0, motion.trDuration)) * motion.trDelta;
        case MOTION_SWING: return motion.trBase + Sine(360 * share(passed % motion.trDuration)) * motion.trDelta;
        default: return motion.trBase;
    }
}
