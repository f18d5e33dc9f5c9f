// From a sound file to chunks at the output rate.
#pragma once

#include "sound/samples/sfx.h"

/// Fills a sound that has no chunks. False when its file cannot be read or would not fit the pool.
bool S_LoadSampleData(sfx_t& sound);
