// The three compressed kinds of storage. Each encoder gives mono samples to a sound that has no chunks.
#pragma once

#include <span>

#include "sound/samples/sfx.h"

/// IMA ADPCM: four bits a sample, the high half of each byte first.
constexpr int ADPCM_CHUNK_SAMPLES = 2 * CHUNK_BYTES;
void Adpcm_EncodeSound(sfx_t& sound, std::span<const int16_t> samples);
void Adpcm_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out);

/// A logarithmic code of eight bits. It is not G.711: the sign is inverted, and zero comes back as -4.
uint8_t MuLaw_Encode(int16_t sample);
int16_t MuLaw_Decode(uint8_t code);
void MuLaw_EncodeSound(sfx_t& sound, std::span<const int16_t> samples);
void MuLaw_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out);

/// Three levels of the Daubechies-4 transform, in that code.
void Wavelet_EncodeSound(sfx_t& sound, std::span<const int16_t> samples);
void Wavelet_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out);
