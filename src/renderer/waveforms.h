// One period of each waveform that shaders animate with.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec3.h"

constexpr int WAVE_TABLE_SIZE = 1024;
using WaveformTable = std::array<float, WAVE_TABLE_SIZE>;

struct WaveformTables {
    /// Spans its period in 1023 steps though its readers count 1024. Animations and packed normals are made for that.
    WaveformTable waveSin;
    WaveformTable waveSquare;
    WaveformTable waveTriangle;
    WaveformTable waveSawtooth;
    WaveformTable waveInverseSawtooth;
};
extern const WaveformTables waveformTables;

/// The direction that model normals and the light grid pack into two angles of 256 steps a turn: from straight up,
/// and about the vertical.
inline Vec3 R_UnpackDirection(uint8_t polarAngle, uint8_t azimuth) {
    const auto sine = [](uint8_t angle) { return waveformTables.waveSin[angle * (WAVE_TABLE_SIZE / 256)]; };
    const auto cosine = [sine](uint8_t angle) { return sine(static_cast<uint8_t>(angle + 64)); };
    return {cosine(azimuth) * sine(polarAngle), sine(azimuth) * sine(polarAngle), cosine(polarAngle)};
}
