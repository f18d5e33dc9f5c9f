/*
 * Mixes in slices: each is painted into one wide buffer, converted into the ring, and passed to a
 * running capture. The place in a sound and in the ring both follow from `paintedTime`, so
 * painting a stretch again after that time is set back lands on the same bytes. `S_Mix` must run
 * inside `SNDDMA_Paint`, which guarantees a ring that is not empty; the divisions here rely on
 * that.
 */
#include "sound/mixer/mixer.h"

#include "sound/device/device.h"
#include "sound/mixer/clock.h"
#include "sound/mixer/output.h"
#include "sound/mixer/painters.h"
#include "sound/playback/loops.h"
#include "sound/playback/raw_samples.h"
#include "sound/variables.h"

namespace {

constexpr int32_t SLICE_FRAMES = 4096;

std::array<PaintFrame, SLICE_FRAMES> paintBuffer;

bool IsAudible(const soundChannel_t& channel) {
    // The length check also protects `PaintLoop`, which divides by it.
    return channel.sound && channel.sound->data && channel.sound->length > 0 && !channel.volume.isSilent();
}

void PaintOneShot(const soundChannel_t& channel, PaintSpan slice) {
    // How far into the sound the slice begins. A sound of 1000 frames started at 5000 and painted
    // at 5600 gives 600, so 400 frames remain. Painted at 4900 it gives -100, and the sound starts
    // 100 frames into the slice.
    const int64_t offset = WrappingSub(paintedTime, *channel.firstSample);
    const int64_t first = std::max<int64_t>(-offset, 0);  // Above 0 when the clock has stepped back.
    const int64_t end = std::min<int64_t>(channel.sound->length - offset, std::ssize(slice));
    if (first < end) S_PaintChannel(channel, static_cast<int32_t>(offset + first), slice.subspan(first, end - first));
}

void PaintLoop(const soundChannel_t& channel, PaintSpan slice) {
    const auto length = static_cast<uint32_t>(channel.sound->length);
    // The clock alone sets the phase, so a loop continues smoothly across slices. With a length of
    // 1000, a time of 2300 and a slice of 1500, it paints 700 frames from 300 and then 800 from 0.
    for (uint32_t offset = static_cast<uint32_t>(paintedTime) % length; !slice.empty(); offset = 0) {
        const std::size_t count = std::min<std::size_t>(length - offset, slice.size());
        S_PaintChannel(channel, static_cast<int32_t>(offset), slice.first(count));
        slice = slice.subspan(count);
    }
}

void PaintTestTone(PaintSpan slice) {
    // Paint levels are 16-bit levels times 256, so this peaks at 20000 in the output.
    constexpr double AMPLITUDE = 20000 * 256;
    double time = paintedTime;
    for (PaintFrame& frame : slice) frame.left = frame.right = static_cast<int32_t>(std::sin(time++ * 0.1) * AMPLITUDE);
}

void PaintSlice(PaintSpan slice) {
    if (sndVars.testSound->enabled()) return PaintTestTone(slice);
    // Keep this ahead of the channels: nothing in this function clears what the last slice left in
    // the paint buffer.
    S_PaintRawSamples(slice, paintedTime);
    for (const soundChannel_t& channel : S_Channels()) {
        if (IsAudible(channel)) PaintOneShot(channel, slice);
    }
    for (const soundChannel_t& channel : S_LoopChannels()) {
        if (IsAudible(channel)) PaintLoop(channel, slice);
    }
}

}  // namespace

void S_Mix(int32_t frames, const CaptureClock* capture) {
    const MutableBytes ring = S_ChooseOutputRing();
    const int32_t frameSize = dma.format().frameSize();
    while (frames > 0) {
        // A slice also ends where the ring does, so that its output is one run of bytes.
        const auto position = static_cast<int32_t>(static_cast<uint32_t>(paintedTime) % (ring.size() / frameSize));
        // In a ring of 16384 frames, 5000 frames from position 14000 become slices of 2384 and
        // 2616.
        const int32_t count =
            std::min({frames, SLICE_FRAMES, static_cast<int32_t>(ring.size() / frameSize) - position});
        const PaintSpan slice = std::span(paintBuffer).first(count);
        const MutableBytes output = ring.subspan(position * frameSize, count * frameSize);
        PaintSlice(slice);
        S_Transfer(slice, output);

        // Taken before the time advances. With 735 frames to the capture's end and a slice of
        // 4096, the capture gets 735; later slices give zero or less and go only to the ring.
        const int32_t captured = capture ? std::min(WrappingSub(capture->captureEnd, paintedTime), count) : 0;
        paintedTime = WrappingAdd(paintedTime, count);
        frames -= count;
        if (captured <= 0) continue;
        soundHooks.captureAudio(output.first(captured * frameSize));
        if (!soundHooks.captureClock()) capture = nullptr;  // A failed write ends the capture.
    }
}
