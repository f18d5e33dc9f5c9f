// Adding one channel's samples to the paint buffer, whichever way they are stored.
#pragma once

#include "sound/mixer/paint_buffer.h"
#include "sound/playback/channels.h"

/// Adds the frames from `offset` on, which the channel's sound must have.
void S_PaintChannel(const soundChannel_t& channel, int32_t offset, PaintSpan out);
