// A registered sound, and the chain of chunks that holds its samples at the output rate.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "base/path.h"

enum class sampleStorage_t { Pcm16, Adpcm, Wavelet, MuLaw };

struct AdpcmState {
    int16_t predictor = 0;
    uint8_t stepIndex = 0;
};

constexpr int CHUNK_SAMPLES = 1024;
constexpr int CHUNK_BYTES = 2 * CHUNK_SAMPLES;

struct sampleChunk_t {
    std::array<int16_t, CHUNK_SAMPLES> samples;  // Stereo is interleaved. The compressed kinds keep `codes` here.
    sampleChunk_t* next;
    int32_t size;      // The number of wavelet or mu-law codes.
    AdpcmState start;  // The ADPCM decoder's state before the first code.

    MutableBytes codes() { return MutableBytesOf(samples); }
    Bytes codes() const { return BytesOf(samples); }
};
static_assert(sizeof(sampleChunk_t) == 2064);

struct sfx_t {
    sampleChunk_t* data = nullptr;  // Null while evicted, and for a sound without samples.
    bool isDefault = false;         // It failed to load.
    bool resident = false;          // It needs no loading before it is played.
    sampleStorage_t storage = sampleStorage_t::Pcm16;
    int32_t length = 0;  // In frames.
    int32_t channels = 0;
    GamePath name;
    int32_t lastUsed = 0;
    sfx_t* hashNext = nullptr;
};
