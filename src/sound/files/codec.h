// Reading sound files, whole or piece by piece, through the codec that their extension names.
#pragma once

#include "api/files.h"
#include "core/hunk.h"
#include "sound/sound.h"

struct audioFormat_t : PcmFormat {
    int32_t size = 0;  // Bytes of samples.
};

/// A whole file's samples, in temporary hunk memory.
struct LoadedAudio {
    audioFormat_t format;
    HunkTempPtr<uint8_t> block;

    Bytes samples() const { return {block.get(), static_cast<std::size_t>(format.size)}; }
};

struct audioCodec_t;

/// An open file. It must be given to `Codec_CloseStream`.
struct audioStream_t {
    const audioCodec_t* codec = nullptr;
    fsHandle_t file = 0;
    int32_t fileLength = 0;
    audioFormat_t format;
    int32_t delivered = 0;  // Bytes of samples.
};

/// A codec gives only formats that the mixer can play.
struct audioCodec_t {
    std::string_view extension;
    std::optional<LoadedAudio> (*load)(std::string_view name);
    std::optional<audioStream_t> (*open)(std::string_view name);
    int32_t (*read)(audioStream_t& stream, MutableBytes buffer);
    void (*close)(audioStream_t& stream);
};

void Codec_Init();
void Codec_Shutdown();

/// A name without a known extension is tried with each codec's.
std::optional<LoadedAudio> Codec_Load(std::string_view name);
std::optional<audioStream_t> Codec_OpenStream(std::string_view name);

/// The number of bytes read; 0 at the end.
inline int32_t Codec_ReadStream(audioStream_t& stream, MutableBytes buffer) {
    return stream.codec->read(stream, buffer);
}
inline void Codec_CloseStream(audioStream_t& stream) { stream.codec->close(stream); }

/// For codecs: the file behind a stream.
std::optional<audioStream_t> Codec_OpenFileStream(std::string_view name, const audioCodec_t& codec);
void Codec_FreeStream(audioStream_t& stream);
