/*
 * Reads a sound file and stores it in pool chunks as 16-bit samples at the device's rate.
 * S_LoadSampleData sets the sound's length and channels before it calls Resample, which goes by
 * them.
 */
#include "sound/samples/loader.h"

#include "core/print.h"
#include "sound/device/device.h"
#include "sound/files/codec.h"
#include "sound/mixer/clock.h"
#include "sound/samples/pcm.h"
#include "sound/samples/pool.h"

namespace {

/// Takes the nearest earlier frame, stepping through the file in 256ths of one.
void Resample(sfx_t& sound, const PcmView& source, float step) {
    // A 22050 Hz file on a 44100 Hz device gives 128, so output frames 0 to 3 take file frames 0,
    // 0, 1 and 1.
    const auto fixedStep = static_cast<int64_t>(256 * step);
    ChunkAppender chunks(sound);
    std::span<int16_t> room;
    for (int64_t i = 0; i < sound.length; ++i) {
        if (room.empty()) room = chunks.append().samples;
        // The length comes from float arithmetic, so the last steps are held to the file's final
        // frame.
        const int64_t frame = std::min(i * fixedStep >> 8, source.frames() - 1);
        for (int channel = 0; channel < sound.channels; ++channel) room[channel] = source.sample(frame, channel);
        room = room.subspan(sound.channels);
    }
}

}  // namespace

bool S_LoadSampleData(sfx_t& sound) {
    const auto audio = Codec_Load(sound.name);
    if (!audio) return false;
    const audioFormat_t& format = audio->format;
    if (format.width == 1) Com_DevPrint("^3WARNING: %s is a 8 bit audio file\n", sound.name);
    if (format.rate != 22050) Com_DevPrint("^3WARNING: %s is not a 22kHz audio file\n", sound.name);

    const PcmView source(format, audio->samples());
    const float step = static_cast<float>(format.rate) / static_cast<float>(dma.speed);
    const int32_t length = SaturatingCast(static_cast<float>(source.frames()) / step);
    // Refuses a sound that even an empty pool could not hold, before any chunk is taken. The
    // product is made in 64 bits so that it cannot overflow.
    if (int64_t{length} * format.channels > S_PoolChunkCount() * CHUNK_SAMPLES) return false;

    sound.storage = sampleStorage_t::Pcm16;
    sound.length = length;
    sound.channels = format.channels;
    // One past the present, so it counts as newer than a sound marked as used at this same moment.
    sound.lastUsed = WrappingAdd(soundTime, 1);
    Resample(sound, source, step);
    return true;
}
