// What the WASAPI back end makes of a device's answers. Free of the system's types, so that it is tested anywhere.
#pragma once

#include <optional>

#include "sound/sound.h"

constexpr int32_t MAX_RING_BYTES = 65536;

enum class SampleEncoding { Integer, Float, Other };

struct OfferedFormat {
    int32_t rate;
    int32_t bitsPerSample;
    int32_t channels;
    SampleEncoding encoding;
};

/// The format to play in, always at `wantedRate`; none, mostly with a message, when the offer cannot be used.
std::optional<PcmFormat> WASAPI_AcceptFormat(const OfferedFormat& offer, int32_t wantedRate, bool canAdjustRate);

/// A power of two that holds eight device buffers if that fits; none, with a message, when not even one does.
std::optional<int32_t> WASAPI_RingFrames(uint32_t deviceFrames, int32_t frameSize);
