/*
 * Mixes one channel's samples into the paint buffer by walking a cursor along the sound's linked
 * chunks. S_PaintChannel works out the gain and the starting place, then hands both to one of two
 * loops, chosen by storage and Doppler rate. Compressed chunks are decoded one at a time into a
 * scratch buffer shared by all cursors, so samples taken from one stay good only until another
 * chunk is decoded.
 */
#include "sound/mixer/painters.h"

#include "sound/samples/compression.h"
#include "sound/samples/pool.h"
#include "sound/variables.h"

namespace {

using Samples = std::span<const int16_t>;

/// A channel's volume times the user's.
struct Gain {
    // With a channel volume of 255 and a user's volume of 1 this is 65025, and 32768 * 65025 still
    // just fits in 32 bits.
    int32_t left;
    int32_t right;
};

/// A place in a sound. Past its last chunk it begins again, which only a loop at a Doppler rate ever reaches.
class SoundCursor {
public:
    SoundCursor(const sfx_t& sound, int32_t frame) : sound_(sound), chunk_(sound.data) {
        // Chunks are counted in samples of all channels, so a stereo chunk holds half as many
        // frames as a mono one.
        const int32_t perChunk = samplesPerChunk() / sound.channels;
        for (int32_t skipped = frame / perChunk; skipped > 0; --skipped) nextChunk();
        rest_ = decoded().subspan(frame % perChunk * sound.channels);
    }

    /// At least one frame and at most `frames`, which lie together.
    Samples take(std::size_t frames) {
        // The cursor moves on only when another frame is asked for, so ending exactly on a chunk's
        // last frame neither wraps round nor decodes anything.
        if (rest_.empty()) {
            nextChunk();
            rest_ = decoded();
        }
        const Samples taken = rest_.first(std::min(rest_.size(), frames * sound_.channels));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

private:
    void nextChunk() { chunk_ = chunk_->next ? chunk_->next : sound_.data; }

    int32_t samplesPerChunk() const {
        if (sound_.storage == sampleStorage_t::Pcm16) return CHUNK_SAMPLES;
        return sound_.storage == sampleStorage_t::Adpcm ? ADPCM_CHUNK_SAMPLES : CHUNK_BYTES;
    }

    Samples decoded() const {
        if (sound_.storage == sampleStorage_t::Pcm16) return chunk_->samples;
        const std::span<int16_t> scratch = std::span(sfxScratchBuffer.samples).first(samplesPerChunk());
        // Claims the buffer and learns in the same step whether it already held this chunk, in
        // which case decoding is skipped.
        if (std::exchange(sfxScratchBuffer.owner, chunk_) == chunk_) return scratch;
        // A short last chunk may fill only part of the buffer; the rest must not keep samples of
        // the chunk before.
        std::ranges::fill(scratch, int16_t{0});
        if (sound_.storage == sampleStorage_t::Adpcm) Adpcm_DecodeChunk(*chunk_, scratch);
        if (sound_.storage == sampleStorage_t::Wavelet) Wavelet_DecodeChunk(*chunk_, scratch);
        if (sound_.storage == sampleStorage_t::MuLaw) MuLaw_DecodeChunk(*chunk_, scratch);
        return scratch;
    }

    const sfx_t& sound_;
    const sampleChunk_t* chunk_;
    Samples rest_;
};

template <std::size_t Channels>
void PaintAtOwnRate(SoundCursor cursor, Gain gain, PaintSpan out) {
    while (!out.empty()) {
        const Samples run = cursor.take(out.size());
        const std::size_t count = run.size() / Channels;
        for (std::size_t i = 0; i < count; ++i) {
            // For mono both indices are the same sample. A sample of 1000 at gain 127 * 255 adds
            // 1000 * 32385 >> 8 = 126503, about 494 steps of 16-bit output.
            out[i].left += run[i * Channels] * gain.left >> 8;
            out[i].right += run[i * Channels + Channels - 1] * gain.right >> 8;
        }
        out = out.subspan(count);
    }
}

/// Each frame of output stands for the next `rate` frames of the sound: their mean, or just the first of them.
void PaintFaster(SoundCursor cursor, Gain gain, float rate, bool averages, PaintSpan out) {
    float due = 0;
    for (PaintFrame& frame : out) {
        due += rate;
        const auto passed = static_cast<int32_t>(due);
        // The fraction is carried over: at rate 1.5 the frames passed go 1, 2, 1, 2. As the rate
        // is above 1, at least one passes each time, so `used` is never zero.
        due -= static_cast<float>(passed);
        const int32_t used = averages ? passed : 1;
        int64_t left = 0;
        int64_t right = 0;
        for (int32_t i = 0; i < passed; ++i) {
            const Samples source = cursor.take(1);
            // Unused frames are still taken, because that is what moves the cursor.
            if (i >= used) continue;
            left += source.front();
            right += source.back();
        }
        frame.left += static_cast<int32_t>(left * gain.left / (used << 8));
        frame.right += static_cast<int32_t>(right * gain.right / (used << 8));
    }
}

}  // namespace

void S_PaintChannel(const soundChannel_t& channel, int32_t offset, PaintSpan out) {
    const sfx_t& sound = *channel.sound;
    const int32_t mixVolume = SaturatingCast(255 * sndVars.volume->value);
    const Gain gain{channel.volume.left * mixVolume, channel.volume.right * mixVolume};
    const SoundCursor cursor(sound, offset);
    const bool isPlain = sound.storage == sampleStorage_t::Pcm16;
    // Sounds in the other two storages play at their own rate whatever the Doppler rate says.
    if (channel.dopplerRate > 1 && (isPlain || sound.storage == sampleStorage_t::MuLaw)) {
        return PaintFaster(cursor, gain, channel.dopplerRate, isPlain, out);
    }
    sound.channels == 2 ? PaintAtOwnRate<2>(cursor, gain, out) : PaintAtOwnRate<1>(cursor, gain, out);
}
