/*
 * Queues ready-made sound in a ring of frames indexed by output time, resampling it on the way in.
 * The writer moves `rawSampleEnd` on, and the painter reads by time without removing anything.
 * Painting sets the buffer instead of adding to it, so it has to come before any channel is mixed
 * on top.
 */
#include "sound/playback/raw_samples.h"

#include "core/print.h"
#include "sound/device/device.h"
#include "sound/lifecycle.h"
#include "sound/mixer/clock.h"
#include "sound/samples/pcm.h"

namespace {

/// Leaves the paint buffer room for every channel on top.
constexpr float MAX_VOLUME = 16;

std::array<PaintFrame, MAX_RAW_SAMPLES> ring;

// The unsigned cast keeps the index in range for negative times. As 16384 divides 2^32, places
// also follow on without a jump where time wraps.
PaintFrame& FrameAt(int32_t time) { return ring[static_cast<uint32_t>(time) % MAX_RAW_SAMPLES]; }

void S_RawSamples(const PcmView& source, int32_t rate, float volume) {
    const int32_t gain = SaturatingCast(256 * std::clamp(volume, 0.0f, MAX_VOLUME));
    const float step = static_cast<float>(rate) / static_cast<float>(dma.speed);
    // Each position is worked out from `n`, so rounding errors do not add up. From 22050 to 44100
    // the step is 0.5, and frames 0, 0, 1, 1 are taken.
    for (int64_t n = 0, frame = 0; frame < source.frames();
         frame = static_cast<int64_t>(static_cast<float>(++n) * step)) {
        FrameAt(rawSampleEnd) = {source.sample(frame, 0) * gain, source.sample(frame, 1) * gain};
        rawSampleEnd = WrappingAdd(rawSampleEnd, 1);
    }
}

}  // namespace

void S_QueueRawSamples(const PcmFormat& format, Bytes samples, float volume) {
    if (!S_IsRunning()) return;
    // After a gap the queue restarts at the present, since frames placed in the past would not be
    // heard.
    if (WrappingSub(rawSampleEnd, soundTime) < 0) {
        Com_DevPrint("S_RawSamples: resetting minimum: %i < %i\n", rawSampleEnd, soundTime);
        rawSampleEnd = soundTime;
    }
    if (format.isPlayable()) S_RawSamples(PcmView(format, samples), format.rate, volume);
    if (WrappingSub(rawSampleEnd, soundTime) > MAX_RAW_SAMPLES) {
        Com_DevPrint("S_RawSamples: overflowed %i > %i\n", rawSampleEnd, soundTime);
    }
}

void SND_RestartRawSamples() { rawSampleEnd = soundTime; }

void S_PaintRawSamples(PaintSpan out, int32_t start) {
    // Negative if the queue ended before `start`, which makes all of `out` silent.
    const int32_t queued = WrappingSub(rawSampleEnd, start);
    for (int32_t i = 0; i < std::ssize(out); ++i) out[i] = i < queued ? FrameAt(WrappingAdd(start, i)) : PaintFrame{};
}
