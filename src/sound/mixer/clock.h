// The sound clock, and deciding what to mix at each update.
#pragma once

#include <cstdint>

/// The frames that the device has played.
inline int32_t soundTime = 0;

/// The next frame to paint. Each update sets it back to just ahead of the device, so that what was mixed ahead
/// is painted again with the sounds that started meanwhile.
inline int32_t paintedTime = 0;

void S_ResetClock();
void S_Update(int msec);
