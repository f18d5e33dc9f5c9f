/*
 * Picks a codec for a sound name and hands the loading or opening to it. Loading and opening share
 * one search, which takes the codec's function as a pointer to member. A stream opened here
 * carries its codec, through which later reads and the closing go. Until `Codec_Init` runs the
 * list is empty, so each lookup fails.
 */
#include "sound/files/codec.h"

#include "base/path.h"
#include "base/text.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "sound/files/wav.h"

namespace {

constexpr std::array ALL_CODECS{&WAV_CODEC};

std::span<const audioCodec_t* const> codecs;

/// Tries `operation` of the name's own codec, then of the others under their extensions.
template <typename Result>
Result TryCodecs(std::string_view requested, Result (*audioCodec_t::*operation)(std::string_view), const char* verb) {
    std::string_view stem = requested.substr(0, GamePath::capacity());
    const audioCodec_t* tried = nullptr;
    for (const audioCodec_t* codec : codecs) {
        // Once one codec has been tried the rest are passed over here, because the extension has
        // been stripped from the stem by then.
        if (tried || !EqualsNoCase(codec->extension, Com_PathExt(stem))) continue;
        if (Result result = (codec->*operation)(stem)) return result;
        stem = Com_PathStripExt(stem);
        tried = codec;
    }
    for (const audioCodec_t* codec : codecs) {
        if (codec == tried) continue;
        // "door" becomes "door.wav". An extension that no codec claims is kept, so "door.xyz"
        // becomes "door.xyz.wav".
        const auto name = Formatted<MAX_ZXPATH>("%s.%s", stem, codec->extension);
        if (Result result = (codec->*operation)(name)) {
            if (tried) Com_DevPrint("^3WARNING: %s not present, using %s instead\n", requested, name);
            return result;
        }
    }
    Com_DevPrint("^3WARNING: Failed to %s sound %s!\n", verb, requested);
    return std::nullopt;
}

}  // namespace

void Codec_Init() { codecs = ALL_CODECS; }
void Codec_Shutdown() { codecs = {}; }

std::optional<LoadedAudio> Codec_Load(std::string_view name) { return TryCodecs(name, &audioCodec_t::load, "load"); }

std::optional<audioStream_t> Codec_OpenStream(std::string_view name) {
    return TryCodecs(name, &audioCodec_t::open, "open");
}

std::optional<audioStream_t> Codec_OpenFileStream(std::string_view name, const audioCodec_t& codec) {
    // The format stays at its defaults; the codec has to fill it in from the file.
    if (const OpenedFile file = FS_FOpenFileRead(name, true)) return audioStream_t{&codec, file.handle, file.length};
    Com_DevPrint("Can't read sound file %s\n", name);
    return std::nullopt;
}

void Codec_FreeStream(audioStream_t& stream) { FS_CloseHandle(std::exchange(stream.file, 0)); }
