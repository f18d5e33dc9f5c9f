// One period of each waveform that shaders animate with.
#pragma once

#include <array>

constexpr int WAVEFORM_TABLE_SIZE = 1024;
using WaveformTable = std::array<float, WAVEFORM_TABLE_SIZE>;

struct WaveformTables {
    /// Spans its period in 1023 steps though its readers count 1024. Animations and packed normals are made for that.
    WaveformTable sine;
    WaveformTable square;
    WaveformTable triangle;
    WaveformTable sawtooth;
    WaveformTable inverseSawtooth;
};
extern const WaveformTables waveformTables;
