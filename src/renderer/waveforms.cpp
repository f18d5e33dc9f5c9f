/*
 * Fills the waveform tables once, during static initialisation, so that readers only have to index
 * them.
 */
#include "renderer/waveforms.h"

#include <cmath>

#include "base/rotation.h"

namespace {

constexpr int HALF = WAVE_TABLE_SIZE / 2;
constexpr int QUARTER = WAVE_TABLE_SIZE / 4;

// The second half mirrors the first with its sign turned. Step 300 gives (512 - 300) / 256, about
// 0.83, and step 812 gives -0.83.
float Triangle(int step) {
    if (step >= HALF) return -Triangle(step - HALF);
    return static_cast<float>(step < QUARTER ? step : HALF - step) / QUARTER;
}

WaveformTables Build() noexcept {
    WaveformTables tables{};
    for (int i = 0; i < WAVE_TABLE_SIZE; ++i) {
        tables.waveSin[i] = static_cast<float>(std::sin(i * 360.0 / (WAVE_TABLE_SIZE - 1) * RADIANS_PER_DEGREE));
        tables.waveSquare[i] = i < HALF ? 1 : -1;
        tables.waveTriangle[i] = Triangle(i);
        tables.waveSawtooth[i] = static_cast<float>(i) / WAVE_TABLE_SIZE;
        tables.waveInverseSawtooth[i] = 1 - tables.waveSawtooth[i];
    }
    return tables;
}

}  // namespace

const WaveformTables waveformTables = Build();
