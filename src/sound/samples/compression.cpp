/*
 * Packs mono samples into a sound's chunks in one of three codes, and unpacks them a chunk at a
 * time. The encoders share EncodeInChunks, which fills in the sound's fields and cuts the samples
 * up, and each supplies the work for one chunk. Every chunk can be decoded without its neighbours:
 * ADPCM stores its state at the start of each, the wavelet transform stays within one, and the
 * mu-law error carried between chunks matters only while encoding.
 */
#include "sound/samples/compression.h"

#include "base/function.h"
#include "sound/samples/pool.h"

namespace {

using Samples = std::span<const int16_t>;

constexpr int ADPCM_SIGN = 8;
// Indexed by the code without its sign: small differences shrink the next step, large ones make it
// grow quickly.
constexpr std::array ADPCM_INDEX_CHANGES{-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::array<int, 89> ADPCM_STEPS{
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Added to each magnitude so that it is at least 132, which puts its highest bit between bits 7
// and 14 and the exponent between 0 and 7.
constexpr int MULAW_BIAS = 132;
constexpr int MULAW_POSITIVE = 0x80;

constexpr std::array DAUB4{0.4829629131445341, 0.8365163037378079, 0.2241438680420134, -0.1294095225512604};
// The smooth filter reversed with alternating signs. This makes the two orthogonal, which is why
// the transpose undoes the transform.
constexpr std::array DAUB4_DETAIL{DAUB4[3], -DAUB4[2], DAUB4[1], -DAUB4[0]};

enum class Direction { Forward, Inverse };

void EncodeInChunks(sfx_t& sound, sampleStorage_t storage, Samples samples, std::size_t perChunk,
                    FunctionRef<void(sampleChunk_t&, Samples)> encode) {
    sound.storage = storage;
    sound.channels = 1;
    sound.length = static_cast<int32_t>(samples.size());
    ChunkAppender chunks(sound);
    // The last part may be shorter than the others, and an empty sound gets no chunks.
    for (std::size_t first = 0; first < samples.size(); first += perChunk) {
        encode(chunks.append(), samples.subspan(first, std::min(perChunk, samples.size() - first)));
    }
}

/// Advances the state by one code and returns the sample that it stands for.
int16_t Adpcm_Decode(AdpcmState& state, int code) {
    const int step = ADPCM_STEPS[state.stepIndex];
    // The code's three bits stand for a whole, a half and a quarter step, with an eighth always
    // added. At step 7, code 7 gives 0 + 7 + 3 + 1 = 11, and the index then rises by 8.
    const int delta = (step >> 3) + (code & 4 ? step : 0) + (code & 2 ? step >> 1 : 0) + (code & 1 ? step >> 2 : 0);
    state.stepIndex = std::clamp<int>(state.stepIndex + ADPCM_INDEX_CHANGES[code & 7], 0, ADPCM_STEPS.size() - 1);
    return state.predictor = SaturatingCast<int16_t>(state.predictor + (code & ADPCM_SIGN ? -delta : delta));
}

// Takes off a whole, a half and a quarter step in turn wherever they fit. From predictor 0 at step
// 7, a sample of 10 leaves 3 and then 0, which is code 6.
int Adpcm_Encode(AdpcmState& state, int16_t sample) {
    int code = sample < state.predictor ? ADPCM_SIGN : 0;
    int distance = std::abs(sample - state.predictor);
    for (int bit = 4, step = ADPCM_STEPS[state.stepIndex]; bit > 0; bit >>= 1, step >>= 1) {
        if (distance < step) continue;
        code |= bit;
        distance -= step;
    }
    // Runs the decoder on the code just made, so that the encoder goes on from the value the
    // decoder will have, not from the true sample. Otherwise the errors would pile up.
    Adpcm_Decode(state, code);
    return code;
}

/// Forward, the smooth half comes to lie before the detail. The inverse is its transpose.
void Daub4_Step(std::span<float> values, Direction direction) {
    const std::size_t count = values.size();
    // Too short for the four taps, so left as it is in both directions. A chunk of 8 values
    // therefore has only two real levels, of 8 and 4.
    if (count < DAUB4.size()) return;
    // The sums need a place of their own, since each input value goes into several results.
    // `values` must not be longer than this array.
    std::array<double, CHUNK_BYTES> result{};
    for (std::size_t smooth = 0, detail = count / 2; detail < count; ++smooth, ++detail) {
        for (std::size_t tap = 0; tap < DAUB4.size(); ++tap) {
            // The taps wrap round at the end: with 8 values the last pair of results reads samples
            // 6, 7, 0 and 1.
            const std::size_t sample = (2 * smooth + tap) % count;
            if (direction == Direction::Forward) {
                result[smooth] += DAUB4[tap] * values[sample];
                result[detail] += DAUB4_DETAIL[tap] * values[sample];
            } else {
                result[sample] += DAUB4[tap] * values[smooth] + DAUB4_DETAIL[tap] * values[detail];
            }
        }
    }
    std::copy_n(result.begin(), count, values.begin());
}

}  // namespace

void Adpcm_EncodeSound(sfx_t& sound, Samples samples) {
    // Starting from the first sample spares the decoder a slow climb from zero.
    AdpcmState state{.predictor = samples.empty() ? int16_t{0} : samples.front()};
    EncodeInChunks(sound, sampleStorage_t::Adpcm, samples, ADPCM_CHUNK_SAMPLES,
                   [&](sampleChunk_t& chunk, Samples part) {
                       // Must be stored before the chunk's first sample changes the state, as
                       // decoding begins from it.
                       chunk.start = state;
                       for (std::size_t i = 0; i < part.size(); ++i)
                           chunk.codes()[i / 2] |= Adpcm_Encode(state, part[i]) << (i % 2 ? 0 : 4);
                   });
}

// Fills a whole chunk's worth even when the sound ends earlier, so `out` must have room for
// ADPCM_CHUNK_SAMPLES.
void Adpcm_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out) {
    AdpcmState state = chunk.start;
    for (int i = 0; i < ADPCM_CHUNK_SAMPLES; ++i)
        out[i] = Adpcm_Decode(state, chunk.codes()[i / 2] >> (i % 2 ? 0 : 4) & 15);
}

// The code is the inverted sign, exponent and top four bits below the leading one. For 1000 the
// magnitude is 1132, the exponent 3 and the four bits 1, giving 0xB1 and inverted 0x4E; that
// decodes to (17 << 6) - 132 = 956.
uint8_t MuLaw_Encode(int16_t sample) {
    const unsigned magnitude = std::min(std::abs(sample) + MULAW_BIAS, INT16_MAX);
    const unsigned exponent = std::bit_width(magnitude >> 8);
    return static_cast<uint8_t>(
        ~((sample >= 0 ? MULAW_POSITIVE : 0) | exponent << 4 | (magnitude >> (exponent + 3) & 15)));
}

int16_t MuLaw_Decode(uint8_t code) {
    const auto bits = static_cast<uint8_t>(~code);
    const int magnitude = (((bits & 15) | 16) << ((bits >> 4 & 7) + 3)) - MULAW_BIAS;
    return static_cast<int16_t>(bits & MULAW_POSITIVE ? magnitude : -magnitude);
}

void MuLaw_EncodeSound(sfx_t& sound, Samples samples) {
    // What the code lost on one sample is added to the next: 1000 comes back as 956, so the
    // following sample is raised by 44. The error stays small over time instead of building up.
    int carriedError = 0;
    EncodeInChunks(sound, sampleStorage_t::MuLaw, samples, CHUNK_BYTES, [&](sampleChunk_t& chunk, Samples part) {
        for (const int16_t sample : part) {
            const auto wanted = SaturatingCast<int16_t>(sample + carriedError);
            carriedError = wanted - MuLaw_Decode(chunk.codes()[chunk.size++] = MuLaw_Encode(wanted));
        }
    });
}

// Writes only `chunk.size` samples and leaves the rest of `out` alone, so the caller must clear it
// beforehand.
void MuLaw_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out) {
    std::ranges::transform(chunk.codes().first(chunk.size), out.begin(), MuLaw_Decode);
}

void Wavelet_EncodeSound(sfx_t& sound, Samples samples) {
    EncodeInChunks(sound, sampleStorage_t::Wavelet, samples, CHUNK_BYTES, [](sampleChunk_t& chunk, Samples part) {
        // Padded with zeros, so that the length is even at each of the three levels.
        chunk.size = RoundUp(static_cast<int32_t>(part.size()), 8);
        std::array<float, CHUNK_BYTES> values{};
        std::ranges::copy(part, values.begin());
        for (const int divisor : {1, 2, 4})
            Daub4_Step(std::span(values).first(chunk.size / divisor), Direction::Forward);
        // The coefficients, not the samples, are stored in mu-law, after being limited to 16 bits.
        for (int i = 0; i < chunk.size; ++i) chunk.codes()[i] = MuLaw_Encode(SaturatingCast<int16_t>(values[i]));
    });
}

void Wavelet_DecodeChunk(const sampleChunk_t& chunk, std::span<int16_t> out) {
    std::array<float, CHUNK_BYTES> values{};
    std::ranges::transform(chunk.codes().first(chunk.size), values.begin(), MuLaw_Decode);
    // Undoes the levels in the opposite order, smallest first, since each rebuilds the smooth half
    // that the next one needs.
    for (const int divisor : {4, 2, 1}) Daub4_Step(std::span(values).first(chunk.size / divisor), Direction::Inverse);
    std::transform(values.begin(), values.begin() + chunk.size, out.begin(), SaturatingCast<int16_t>);
}
