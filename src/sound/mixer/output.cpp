/*
 * Chooses where mixed sound goes and converts it there. Muting swaps the device's ring for a
 * shadow of equal size, so the mixer runs unchanged. The choice touches `dma.buffer` and so
 * belongs inside painting.
 */
#include "sound/mixer/output.h"

#include "platform/window_state.h"
#include "sound/device/device.h"
#include "sound/variables.h"

namespace {

std::vector<uint8_t> shadowRing;  // Empty unless muted.

bool ShouldMute() {
    // A minimized window obeys only its own variable, even if muting when unfocused is on.
    if (sysWindowState.windowMinimized) return sndVars.muteWhenMinimized->enabled();
    return !sysWindowState.windowActive && sndVars.muteWhenUnfocused->enabled();
}

/// A mono device gets the left channel.
template <typename Sample, typename Convert>
void TransferAs(PaintSpan frames, MutableBytes output, Convert convert) {
    auto* next = reinterpret_cast<Sample*>(output.data());
    const bool stereo = dma.channels == 2;
    for (const PaintFrame& frame : frames) {
        *next++ = static_cast<Sample>(convert(std::clamp(frame.left >> 8, INT16_MIN, INT16_MAX)));
        if (stereo) *next++ = static_cast<Sample>(convert(std::clamp(frame.right >> 8, INT16_MIN, INT16_MAX)));
    }
}

}  // namespace

MutableBytes S_ChooseOutputRing() {
    const bool muted = ShouldMute();
    const std::size_t shadowSize = muted ? dma.buffer.size() : 0;
    // The sizes differ when muting starts or ends. The device's ring is then wiped, since it would
    // otherwise keep repeating its old contents while muted.
    if (shadowRing.size() != shadowSize) {
        shadowRing.resize(shadowSize);
        S_Silence(dma.buffer);
    }
    return muted ? shadowRing : dma.buffer;
}

// Samples of 8 bits are unsigned, with their middle at 128.
void S_Silence(MutableBytes samples) { std::ranges::fill(samples, dma.samplebits == 8 ? uint8_t{0x80} : uint8_t{0}); }

void S_Transfer(PaintSpan frames, MutableBytes output) {
    if (dma.isFloat) {
        TransferAs<float>(frames, output, [](int32_t level) {
            // Raising -32768 to -32767 keeps the result within -1 and 1.
            return static_cast<float>(std::max(level, -INT16_MAX)) * (1.0f / INT16_MAX);
        });
    } else if (dma.samplebits == 8) {
        // Maps -32768 to 0, 0 to 128 and 32767 to 255.
        TransferAs<uint8_t>(frames, output, [](int32_t level) { return (level >> 8) + 128; });
    } else {
        TransferAs<int16_t>(frames, output, [](int32_t level) { return level; });
    }
}
