// The periodic functions and the noise that shaders animate with.
#pragma once

#include "base/number.h"
#include "renderer/shader/shader.h"
#include "renderer/waveforms.h"

/// A function that has no table is a drop error.
const WaveformTable& TableForFunc(waveFunc_t func);

/// The table's value after `turns` periods, which may be any number.
inline float RB_SampleWave(const WaveformTable& table, double turns) {
    return table[SaturatingCast<int64_t>(turns * WAVE_TABLE_SIZE) & (WAVE_TABLE_SIZE - 1)];
}

/// How many periods the wave has run through by the batch's time.
double RB_WaveTurns(const shaderWave_t& wave);

/// At the batch's time.
float RB_EvalWave(const shaderWave_t& wave);

void R_InitNoise();

/// Smooth in all four, and within -1..1.
float R_Noise4(float x, float y, float z, double t);
