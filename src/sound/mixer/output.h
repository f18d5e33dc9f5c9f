// From the paint buffer to samples in the device's format.
#pragma once

#include "base/bytes.h"
#include "sound/mixer/paint_buffer.h"

/// The device's ring or, while the window's state mutes the game, a shadow of it, so that mixing and capture go on.
MutableBytes S_ChooseOutputRing();

void S_Silence(MutableBytes samples);

/// Clips the frames into `output`, which has room for exactly them.
void S_Transfer(PaintSpan frames, MutableBytes output);
