/*
 * Averages blocks of film pixels into one shared static buffer of 256 x 256, for renderers that
 * can't take larger textures; frames that fit pass through untouched.
 */
#include "client/film/shrink.h"

#include "client/state.h"

namespace {

constexpr int SIDE = 256;

std::array<Rgba, std::size_t{SIDE} * SIDE> shrunk;

/// The mean of `across` x `down` pixels from that place on.
Rgba Mean(const FilmFrame& frame, int left, int top, int across, int down) {
    Rgba mean{};
    for (std::size_t channel = 0; channel < mean.size(); ++channel) {
        int sum = 0;
        for (int i = 0; i < across * down; ++i)
            sum += frame.pixels[(top + i / across) * frame.width + left + i % across][channel];
        mean[channel] = static_cast<uint8_t>(sum / (across * down));
    }
    return mean;
}

}  // namespace

bool CIN_IsTooLarge(int width, int height) {
    const bool isWeak = cls.glConfig.hardwareType == GLHARDWARE_SMALL_TEXTURES || cls.glConfig.maxTextureSize <= SIDE;
    return isWeak && std::max(width, height) > SIDE;
}

FilmFrame CIN_FitToHardware(const FilmFrame& frame) {
    if (!CIN_IsTooLarge(frame.width, frame.height)) return frame;
    // Only at a width of exactly 512 are pixels averaged: 512 x 512 takes blocks of 2 x 2, 512 x
    // 256 blocks of 2 x 1. Other widths take single pixels.
    const int across = frame.width == 2 * SIDE ? 2 : 1;
    const int down = across == 2 && frame.height == 2 * SIDE ? 2 : 1;
    for (int i = 0; i < SIDE * SIDE; ++i) {
        // Multiplying before dividing keeps the scale: column 100 of a film 320 wide reads from
        // 125.
        shrunk[i] = Mean(frame, i % SIDE * frame.width / SIDE, i / SIDE * frame.height / SIDE, across, down);
    }
    return {SIDE, SIDE, shrunk};
}
