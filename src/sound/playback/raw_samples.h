// The queue of samples that come ready to play: music, and the sound of films.
#pragma once

#include "sound/mixer/paint_buffer.h"
#include "sound/sound.h"

/// The queue holds this many frames; older ones are overwritten.
constexpr int32_t MAX_RAW_SAMPLES = 16384;

/// The time just after the last queued frame.
inline int32_t rawSampleEnd = 0;

/// Resamples to the output rate. Formats other than 8 or 16 bits in one or two channels queue nothing.
void S_QueueRawSamples(const PcmFormat& format, Bytes samples, float volume);

/// Sets `out` to the queued frames from `start` on, and to silence after them.
void S_PaintRawSamples(PaintSpan out, int32_t start);
