/*
 * Reads WAVE files by walking their chunks forward: first "fmt ", then "data", after which the
 * file stands at the first sample. Loading takes all samples into one block of temporary memory,
 * while streaming keeps the file open and counts the bytes delivered. Both go through
 * `Wav_ReadHeader`, so they accept the same files. A format chunk that comes after the data is not
 * found, since the search never goes back.
 */
#include "sound/files/wav.h"

#include "core/print.h"
#include "filesystem/file.h"

namespace {

constexpr int RIFF_HEADER_SIZE = 12;
constexpr int FORMAT_SIZE = 16;

/// Reads a file from its start, and knows how much of it is left.
class ChunkFile {
public:
    ChunkFile(fsHandle_t handle, int32_t length) : handle_(handle), remaining_(length) {}

    bool read(MutableBytes buffer) {
        // Counted before reading. Once the count is negative it stays so, and each later read
        // fails without touching the file.
        remaining_ -= std::ssize(buffer);
        return remaining_ >= 0 && FS_Read(buffer, handle_) == std::ssize(buffer);
    }

    void skip(int64_t count) {
        remaining_ -= count;
        // A skip past the end does not seek; the next read reports the failure. The count fits 32
        // bits here, because it is no larger than what was left of the file.
        if (count > 0 && remaining_ >= 0) FS_Seek(handle_, static_cast<int32_t>(count), FSSEEK_CURRENT);
    }

    int64_t remaining() const { return remaining_; }

private:
    fsHandle_t handle_;
    int64_t remaining_;
};

/// Leaves the file at the chunk's contents and returns their length, cut to what the file holds.
std::optional<int32_t> Wav_FindChunk(ChunkFile& file, std::string_view tag) {
    for (std::array<uint8_t, 8> bytes; file.read(bytes);) {
        ByteReader header(bytes);
        const bool isWanted = AsText(header.bytes(4)) == tag;
        const int64_t length = header.i32();
        if (length < 0) {
            Com_Print("^3WARNING: Negative chunk length\n");
            break;
        }
        // A file cut short still plays what it has: a stated length of 1000 with 600 bytes left
        // gives 600.
        if (isWanted) return static_cast<int32_t>(std::min(length, file.remaining()));
        // Chunks are padded to an even length, so one of 5 bytes takes up 6.
        file.skip(RoundUp(length, 2));
    }
    return std::nullopt;
}

std::optional<PcmFormat> ReadFormat(ByteReader chunk) {
    chunk.skip(2);  // The format tag is often wrong in files that play fine.
    PcmFormat format;
    format.channels = chunk.i16();
    format.rate = chunk.i32();
    // Passes over the byte rate and the block alignment, which the other fields already determine.
    chunk.skip(6);
    format.width = chunk.i16() / 8;
    if (format.width < 1) Com_Print("^1ERROR: Less than 8 bit sound is not supported\n");
    return format.isPlayable() ? std::optional(format) : std::nullopt;
}

/// Leaves the file at its first sample.
std::optional<audioFormat_t> Wav_ReadHeader(fsHandle_t handle, int32_t fileLength) {
    ChunkFile file(handle, fileLength);
    file.skip(RIFF_HEADER_SIZE);
    const auto formatSize = Wav_FindChunk(file, "fmt ");
    if (!formatSize) Com_Print("^1ERROR: Couldn't find \"fmt\" chunk\n");
    std::array<uint8_t, FORMAT_SIZE> bytes{};
    // An empty optional compares less than any number, so this refuses a missing chunk as well as
    // a short one.
    if (formatSize < FORMAT_SIZE || !file.read(bytes)) return std::nullopt;
    const auto format = ReadFormat(ByteReader(bytes));
    if (!format) return std::nullopt;

    // Longer format chunks carry extra fields; one of 18 bytes leaves 2 to skip.
    file.skip(*formatSize - FORMAT_SIZE);
    if (const auto size = Wav_FindChunk(file, "data")) return audioFormat_t{*format, *size};
    Com_Print("^1ERROR: Couldn't find \"data\" chunk\n");
    return std::nullopt;
}

std::optional<LoadedAudio> Wav_Load(std::string_view name) {
    constexpr int TEMP_BLOCK_OVERHEAD = 16;
    const ScopedFile file(FS_FOpenFileRead(name, true));
    if (!file) return std::nullopt;
    auto format = Wav_ReadHeader(file.handle(), file.length());
    if (!format) {
        Com_Print("^1ERROR: Incorrect/unsupported format in \"%s\"\n", name);
        return std::nullopt;
    }
    // Checked before allocating, as the size comes from the file.
    if (format->size > Hunk_FreeSpace() - TEMP_BLOCK_OVERHEAD) {
        Com_Print("^1ERROR: Out of memory reading \"%s\"\n", name);
        return std::nullopt;
    }
    HunkTempPtr<uint8_t> block(static_cast<uint8_t*>(Hunk_AllocateTempMemory(format->size)));
    // The size becomes what was really read, so a short read leaves no unfilled bytes counted as
    // samples.
    format->size = FS_Read({block.get(), static_cast<std::size_t>(format->size)}, file.handle());
    if (format->size < 0) return std::nullopt;
    return LoadedAudio{*format, std::move(block)};
}

std::optional<audioStream_t> Wav_OpenStream(std::string_view name) {
    auto stream = Codec_OpenFileStream(name, WAV_CODEC);
    if (!stream) return std::nullopt;
    if (const auto format = Wav_ReadHeader(stream->file, stream->fileLength)) {
        stream->format = *format;
        return stream;
    }
    // No stream reaches the caller, so the file has to be closed here.
    Codec_FreeStream(*stream);
    return std::nullopt;
}

int32_t Wav_ReadStream(audioStream_t& stream, MutableBytes buffer) {
    // Keeps chunks after the samples from being played: with 1000 bytes of samples and 900
    // delivered, a buffer of 512 gets 100, and the next read gets 0.
    const std::size_t remaining = stream.format.size - stream.delivered;
    const int32_t count = std::max(FS_Read(buffer.first(std::min(buffer.size(), remaining)), stream.file), 0);
    stream.delivered += count;
    return count;
}

void Wav_CloseStream(audioStream_t& stream) { Codec_FreeStream(stream); }

}  // namespace

const audioCodec_t WAV_CODEC{"wav", Wav_Load, Wav_OpenStream, Wav_ReadStream, Wav_CloseStream};
