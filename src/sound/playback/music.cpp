#include "sound/playback/music.h"

#include "base/path.h"
#include "core/print.h"
#include "sound/device/device.h"
#include "sound/files/codec.h"
#include "sound/mixer/clock.h"
#include "sound/playback/raw_samples.h"
#include "sound/variables.h"

namespace {

constexpr int64_t MAX_READ_BYTES = 30000;

/// A loop of a few frames, or a file with an absurd rate, would otherwise take thousands of reads to fill the queue.
constexpr int MAX_READS_PER_UPDATE = 128;

std::optional<audioStream_t> stream;
GamePath loopName;

/// Set while the loop file has given no frame since it was opened.
bool loopIsBarren = false;

void CloseStream() {
    if (stream) Codec_CloseStream(*stream);
    stream.reset();
}

void S_OpenMusicStream(std::string_view name) {
    CloseStream();
    stream = Codec_OpenStream(name);
    if (!stream) return Com_Print("^3WARNING: couldn't open music file %s\n", name);
    if (stream->format.channels != 2 || stream->format.rate != 22050) {
        Com_DevPrint("^3WARNING: music file %s is not 22k stereo\n", name);
    }
}

/// False when the queue has no room for another frame of the file.
bool QueueNextPiece() {
    const audioFormat_t format = stream->format;
    const int64_t room = int64_t{MAX_RAW_SAMPLES} - WrappingSub(rawSampleEnd, soundTime);
    const int64_t frames = std::min(room * format.rate / dma.speed, MAX_READ_BYTES / format.frameSize());
    if (frames <= 0) return false;

    std::array<uint8_t, MAX_READ_BYTES> buffer;
    const int32_t count = Codec_ReadStream(*stream, MutableBytes(buffer).first(frames * format.frameSize()));
    if (count >= format.frameSize()) {
        loopIsBarren = false;
        S_QueueRawSamples(format, Bytes(buffer).first(count), sndVars.musicVolume->value);
    } else if (std::exchange(loopIsBarren, true)) {
        CloseStream();
    } else {
        S_OpenMusicStream(loopName);
    }
    return true;
}

}  // namespace

void S_StartBackgroundTrack(std::string_view intro, std::string_view loop) {
    if (loop.empty()) loop = intro;
    Com_DevPrint("S_StartBackgroundTrack( %s, %s )\n", intro, loop);
    if (intro.empty()) return S_StopBackgroundTrack();
    loopName = loop;
    loopIsBarren = false;
    S_OpenMusicStream(intro);
}

void S_StopBackgroundTrack() {
    if (stream) rawSampleEnd = 0;
    CloseStream();
}

void S_UpdateMusic() {
    if (!stream || sndVars.musicVolume->value == 0) return;
    if (WrappingSub(rawSampleEnd, soundTime) < 0) rawSampleEnd = soundTime;
    for (int reads = 0; reads < MAX_READS_PER_UPDATE && stream && QueueNextPiece(); ++reads) {
    }
}

std::optional<std::string_view> S_BackgroundLoopName() {
    return stream ? std::optional(loopName.view()) : std::nullopt;
}
