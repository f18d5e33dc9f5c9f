/*
 * Judges a device's offer and sizes the ring by plain arithmetic, without touching the device or
 * any shared state.
 */
#include "sound/device/negotiation.h"

#include "core/print.h"

std::optional<PcmFormat> WASAPI_AcceptFormat(const OfferedFormat& offer, int32_t wantedRate, bool canAdjustRate) {
    const int32_t bits = offer.bitsPerSample;
    if (offer.channels != 1 && offer.channels != 2) {
        Com_Print("^3WASAPI: unsupported channel count %i\n", offer.channels);
    } else if (bits != 8 && bits != 16 && bits != 32) {
        Com_Print("^3WASAPI: unsupported sample count %i\n", bits);
    } else if (offer.encoding != (bits == 32 ? SampleEncoding::Float : SampleEncoding::Integer)) {
        Com_Print("^3WASAPI: unsupported format for %i-bit samples\n", bits);
    } else if (offer.rate == wantedRate || canAdjustRate) {
        if (offer.rate != wantedRate) Com_DevPrint("WASAPI resample from %iHz to %iHz\n", wantedRate, offer.rate);
        // The wanted rate is returned even where the offer's differs, which needs `canAdjustRate`.
        // Without it a differing rate falls through to none, with no message.
        return PcmFormat{wantedRate, bits / 8, offer.channels};
    }
    return std::nullopt;
}

std::optional<int32_t> WASAPI_RingFrames(uint32_t deviceFrames, int32_t frameSize) {
    // Computed in 64 bits, so a huge device buffer cannot overflow. 480 device frames give 3840,
    // rounded up to 4096; at 8 bytes a frame the cap is 8192.
    const uint64_t wanted = std::bit_ceil(std::max<uint64_t>(8 * uint64_t{deviceFrames}, 2));
    const uint64_t frames = std::min<uint64_t>(wanted, MAX_RING_BYTES / frameSize);
    if (frames >= deviceFrames) return static_cast<int32_t>(frames);
    Com_Print("^3WASAPI: static sound buffer is too small\n");
    return std::nullopt;
}
