// The first moments of a level, spawned or restarted, in which its entities fall into place before anyone sees them.
#pragma once

#include <cstdint>

/// The frames before the clients are let in; one more follows.
constexpr int SETTLING_FRAMES = 3;
constexpr int32_t SETTLING_FRAME_MSEC = 100;

/// Marks the level as loading and starts its clock, unless that runs already.
void SV_BeginLoadingLevel();

/// Moves the level's time on and runs one game frame.
void SV_RunSettlingFrame();
