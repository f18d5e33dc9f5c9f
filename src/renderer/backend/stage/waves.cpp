/*
 * Evaluates the waves and the noise that deforms and texture modifiers animate with. Waves are
 * looked up in tables by turns, where 1 is a whole period. Noise blends random values from the
 * corners of a four-dimensional lattice, so R_InitNoise has to fill its tables first; until then
 * the noise is 0.
 */
#include "renderer/backend/stage/waves.h"

#include <cmath>

#include "renderer/backend/batch.h"
#include "renderer/services.h"

namespace {

constexpr int NOISE_SIZE = 256;

std::array<float, NOISE_SIZE> noiseValues;
std::array<uint8_t, NOISE_SIZE> noisePerm;

/// Gives 15 bits at a time, and the same ones on every system.
class NoiseSource {
public:
    float next() {
        state_ = state_ * 1103515245 + 12345;
        return static_cast<float>(state_ >> 16 & 0x7FFF);
    }

private:
    uint32_t state_ = 1;
};

/// A coordinate, as the lattice line before it and the way from there to the next.
struct LatticePlace {
    // Lines before 0 wrap as unsigned, which fits the tables because 256 divides the wrap: -0.25
    // has line -1, entry 255, and fraction 0.75, and its next line is entry 0.
    uint32_t line;
    float fraction;

    explicit LatticePlace(double coordinate)
        : line(static_cast<uint32_t>(SaturatingCast<int64_t>(std::floor(coordinate)))),
          fraction(static_cast<float>(coordinate - std::floor(coordinate))) {}
};

/// Blends along the last of the places. `hash` holds the lines that the ones after it have chosen.
template <std::size_t Count>
float BlendLattice(std::span<const LatticePlace, Count> places, uint32_t hash) {
    if constexpr (Count == 0) {
        return noiseValues[hash];
    } else {
        // Every level looks up two lines, so four places blend 16 values. The hash comes out of
        // `noisePerm` as a byte and so always fits `noiseValues`.
        const LatticePlace& place = places.back();
        const auto onLine = [&](uint32_t line) {
            return BlendLattice(places.template first<Count - 1>(), noisePerm[(line + hash) % NOISE_SIZE]);
        };
        return onLine(place.line) * (1 - place.fraction) + onLine(place.line + 1) * place.fraction;
    }
}

}  // namespace

const WaveformTable& TableForFunc(waveFunc_t func) {
    switch (func) {
        case WAVE_SIN: return waveformTables.waveSin;
        case WAVE_SQUARE: return waveformTables.waveSquare;
        case WAVE_TRIANGLE: return waveformTables.waveTriangle;
        case WAVE_SAWTOOTH: return waveformTables.waveSawtooth;
        case WAVE_INVERSE_SAWTOOTH: return waveformTables.waveInverseSawtooth;
        case WAVE_NONE:
        case WAVE_NOISE: break;
    }
    R_RaiseError(ERR_DROP, "TableForFunc called with invalid function '%d' in shader '%s'", func, tess.shader->name);
}

// Phase 0.25 and frequency 2 at time 3 give 6.25 turns.
double RB_WaveTurns(const shaderWave_t& wave) { return wave.phase + tess.shaderTime * wave.frequency; }

float RB_EvalWave(const shaderWave_t& wave) {
    return RB_SampleWave(TableForFunc(wave.func), RB_WaveTurns(wave)) * wave.amplitude + wave.base;
}

void R_InitNoise() {
    NoiseSource source;
    for (int i = 0; i < NOISE_SIZE; ++i) {
        // Maps 0..32767 to -1..1. The value is drawn before the table entry below, and swapping
        // the two would change both tables.
        noiseValues[i] = source.next() * (1.0f / 32767) * 2 - 1;
        noisePerm[i] = SaturatingCast<uint8_t>(source.next() * 0.00778222f);
    }
}

float R_Noise4(float x, float y, float z, double t) {
    const std::array places{LatticePlace(x), LatticePlace(y), LatticePlace(z), LatticePlace(t)};
    return BlendLattice(std::span(places), 0);
}
