// Adding up everything that plays.
#pragma once

#include "sound/sound.h"

/// Paints `frames` from `paintedTime` on into the device's ring, and advances that time.
/// A running capture gets those before its end.
void S_Mix(int32_t frames, const CaptureClock* capture);
