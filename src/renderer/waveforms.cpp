#include "renderer/waveforms.h"

#include <cmath>

#include "base/rotation.h"

namespace {

constexpr int HALF = WAVEFORM_TABLE_SIZE / 2;
constexpr int QUARTER = WAVEFORM_TABLE_SIZE / 4;

float Triangle(int step) {
    if (step >= HALF) return -Triangle(step - HALF);
    return static_cast<float>(step < QUARTER ? step : HALF - step) / QUARTER;
}

WaveformTables Build() noexcept {
    WaveformTables tables{};
    for (int i = 0; i < WAVEFORM_TABLE_SIZE; ++i) {
        tables.sine[i] = static_cast<float>(std::sin(i * 360.0 / (WAVEFORM_TABLE_SIZE - 1) * RADIANS_PER_DEGREE));
        tables.square[i] = i < HALF ? 1 : -1;
        tables.triangle[i] = Triangle(i);
        tables.sawtooth[i] = static_cast<float>(i) / WAVEFORM_TABLE_SIZE;
        tables.inverseSawtooth[i] = 1 - tables.sawtooth[i];
    }
    return tables;
}

}  // namespace

const WaveformTables waveformTables = Build();
