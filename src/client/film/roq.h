// Decoding the chunks of a RoQ film: vector-quantised frames and DPCM sound.
#pragma once

#include <array>
#include <span>

#include "api/renderer_records.h"
#include "base/bytes.h"

enum RoqChunkType : uint16_t {
    ROQ_INFO = 0x1001,
    ROQ_CODEBOOK = 0x1002,
    ROQ_FRAME = 0x1011,
    ROQ_IGNORED = 0x1012,
    ROQ_HANG = 0x1013,
    ROQ_MONO = 0x1020,
    ROQ_STEREO = 0x1021,
    ROQ_PACKET = 0x1030,  // Holds as many chunks as its argument says.
    ROQ_SIGNATURE = 0x1084,
};

constexpr int32_t ROQ_MAX_CHUNK_SIZE = 65536;

/// The file's own header has this form too.
struct RoqChunkHeader {
    RoqChunkType type;
    std::array<uint8_t, 4> sizeBytes;  // The last is not used.
    uint16_t argument;

    int32_t size() const { return sizeBytes[0] | sizeBytes[1] << 8 | sizeBytes[2] << 16; }
};
static_assert(sizeof(RoqChunkHeader) == 8);

/// Rows from the top.
struct FilmFrame {
    int width = 0;
    int height = 0;
    std::span<const Rgba> pixels;
};

/// Each function returns false when the chunk is too short or asks for the impossible.
class RoqPictureDecoder {
public:
    /// Both sides must be multiples of 8, and the frame no larger than 512 x 512 pixels in all.
    bool readInfo(ByteReader chunk);
    bool readCodebook(ByteReader chunk, uint16_t argument);

    /// Frames alternate between two buffers by their `number`, and take what moved from the other.
    bool readFrame(ByteReader chunk, uint16_t argument, int number);

    /// The one read last. Its pixels stay valid, though later frames overwrite them.
    FilmFrame frame() const { return {width_, height_, std::span(frames_).subspan(target_, area())}; }

private:
    class BlockReader;

    static constexpr int MAX_PIXELS = 512 * 512;

    template <int Side>
    using Codebook = std::array<std::array<Rgba, Side * Side>, 256>;

    int area() const { return width_ * height_; }

    int width_ = 0;
    int height_ = 0;
    int target_ = 0;  // Where the buffer being written begins.
    std::array<Rgba, 2 * MAX_PIXELS> frames_{};
    Codebook<2> cb2_{};
    Codebook<4> cb4_{};
    Codebook<8> cb8_{};
};

/// Decodes a sound chunk to stereo at 22050 Hz. `out` has room for two samples a byte; returns the part used.
std::span<const int16_t> Roq_DecodeSound(const RoqChunkHeader& header, Bytes chunk, std::span<int16_t> out);
