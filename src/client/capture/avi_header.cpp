/*
 * Builds the bytes of an AVI header in memory from a summary of the recording. Nested chunks are
 * written by callbacks, and each size is filled in once its content is known. The outer RIFF size
 * and the size of the "movi" list come from the summary instead, because their data follows after
 * the header.
 */
#include "client/capture/avi_header.h"

namespace {

constexpr uint32_t AVI_HAS_INDEX = 0x10;
constexpr uint32_t AVI_IS_INTERLEAVED = 0x100;
constexpr int32_t DEFAULT_QUALITY = -1;
constexpr uint16_t WAVE_INTEGER = 1;
constexpr uint16_t WAVE_FLOAT = 3;

/// A tag, the size of what `fill` writes, and that.
template <typename Fill>
void WriteChunk(ByteWriter& out, std::string_view tag, const Fill& fill) {
    out.text(tag);
    // Holds the place of the size until the content has been written.
    out.u32(0);
    const std::size_t start = out.size();
    fill();
    // The size counts neither the tag nor itself. For a chunk at offset 0 the content starts at 8
    // and the size goes to offset 4; the main header's content makes it 56.
    out.patch(start - sizeof(uint32_t), static_cast<uint32_t>(out.size() - start));
}

template <typename Fill>
void WriteList(ByteWriter& out, std::string_view kind, const Fill& fill) {
    WriteChunk(out, "LIST", [&] {
        // The kind is part of the content, so a list's size includes these four bytes.
        out.text(kind);
        fill();
    });
}

struct StreamHeader {
    std::string_view kind;
    std::string_view codec;
    int32_t scale;
    int32_t rate;  // Divided by `scale`: the units in a second.
    uint32_t length;
    uint32_t bufferSize;
    int32_t sampleSize;
    std::array<int16_t, 4> rectangle;
};

// The length is given because a plain literal would end at its first zero byte and the four-byte
// field would vanish.
constexpr std::string_view NO_CODEC{"\0\0\0\0", 4};

std::string_view CodecOf(const AviSummary& summary) { return summary.motionJpeg ? "MJPG" : NO_CODEC; }

void WriteStreamHeader(ByteWriter& out, const StreamHeader& stream) {
    WriteChunk(out, "strh", [&] {
        out.text(stream.kind);
        out.text(stream.codec);
        // Flags, priority, language and initial frames, all zero.
        out.zeros(12);
        // The last value is the stream's start time.
        out.write(std::array{stream.scale, stream.rate, 0});
        out.write(std::array{stream.length, stream.bufferSize});
        out.write(std::array{DEFAULT_QUALITY, stream.sampleSize});
        out.write(stream.rectangle);
    });
}

void WriteMainHeader(ByteWriter& out, const AviSummary& summary) {
    // Microseconds per frame, rounded down: 33333 at 30 frames a second. The frame rate must not
    // be 0.
    out.i32(1000000 / summary.frameRate);
    // An upper bound for the bytes per second, as if every record were as big as the biggest.
    out.u32(summary.maxRecordSize * summary.frameRate);
    out.u32(0);
    out.u32(AVI_IS_INTERLEAVED | (summary.hasIndex ? AVI_HAS_INDEX : 0));
    out.u32(summary.numVideoFrames);
    out.u32(0);
    // The number of streams, which must match the "strl" lists written by `Avi_BuildHeader`.
    out.u32(summary.audio ? 2 : 1);
    out.u32(summary.maxRecordSize);
    out.write(std::array{summary.width, summary.height});
    out.zeros(16);
}

void WriteVideoStream(ByteWriter& out, const AviSummary& summary) {
    constexpr int32_t BITMAP_HEADER_SIZE = 40;
    constexpr std::array<int16_t, 2> PLANES_AND_BITS{1, 24};
    // With a scale of 1 the rate is simply frames per second. The sample size of 0 says that
    // frames may differ in size.
    WriteStreamHeader(out, {"vids",
                            CodecOf(summary),
                            1,
                            summary.frameRate,
                            summary.numVideoFrames,
                            summary.maxRecordSize,
                            0,
                            {0, 0, static_cast<int16_t>(summary.width), static_cast<int16_t>(summary.height)}});
    WriteChunk(out, "strf", [&] {
        out.write(std::array{BITMAP_HEADER_SIZE, summary.width, summary.height});
        out.write(PLANES_AND_BITS);
        out.text(CodecOf(summary));
        // Raw frames take three bytes per pixel, so 640 by 480 gives 921600; for JPEG it is one
        // byte per pixel, here 307200.
        out.i32(summary.width * summary.height * (summary.motionJpeg ? 1 : 3));
        out.zeros(16);
    });
}

// The stream's unit is one frame of sound. With a frame size of 4 and a rate of 44100, the header
// says 176400 over 4, and 176400 bytes count as 44100 units.
void WriteAudioStream(ByteWriter& out, const PcmFormat& format, uint32_t byteCount) {
    const int32_t frameSize = format.frameSize();
    WriteStreamHeader(out,
                      {"auds", NO_CODEC, frameSize, format.rate * frameSize, byteCount / frameSize, 0, frameSize, {}});
    WriteChunk(out, "strf", [&] {
        // `width` is in bytes, so four-byte samples are declared as floating point.
        out.u16(format.width == sizeof(float) ? WAVE_FLOAT : WAVE_INTEGER);
        out.u16(format.channels);
        out.write(std::array{format.rate, format.rate * frameSize});
        out.u16(frameSize);
        out.u16(8 * format.width);
        // The size of extra format data, of which there is none.
        out.u16(0);
    });
}

}  // namespace

// All fields have a fixed width, so the length depends only on whether there is sound. A header
// rebuilt with the final counts covers the first one exactly.
std::vector<uint8_t> Avi_BuildHeader(const AviSummary& summary) {
    std::vector<uint8_t> header;
    ByteWriter out(header);
    out.text("RIFF");
    out.u32(summary.riffSize);
    out.text("AVI ");
    WriteList(out, "hdrl", [&] {
        WriteChunk(out, "avih", [&] { WriteMainHeader(out, summary); });
        WriteList(out, "strl", [&] { WriteVideoStream(out, summary); });
        if (summary.audio)
            WriteList(out, "strl", [&] { WriteAudioStream(out, *summary.audio, summary.numAudioBytes); });
    });
    // Written by hand, as `WriteList` would close the list and set its size before any chunk is in
    // it.
    out.text("LIST");
    out.u32(summary.moviSize);
    out.text("movi");
    return header;
}
