/*
 * Turns RoQ chunks into RGBA frames and 16-bit stereo samples. `readInfo` fixes the size,
 * `readCodebook` replaces small squares of pixels, and `readFrame` lets a `BlockReader` paint each
 * frame from those squares or from moved parts of the frame before. Two frames lie one after the
 * other in `frames_`, and the codebooks last until they are overwritten, so the chunks must be
 * decoded in the order of the file.
 */
#include "client/film/roq.h"

#include <algorithm>

namespace {

// The order is that of the two-bit codes 0 to 3 in the data, since `nextCode` casts them directly.
enum BlockCode { BLOCK_KEEP, BLOCK_MOVED, BLOCK_FROM_CODEBOOK, BLOCK_SPLIT };

/// What a colour difference adds to a channel, in 64ths. The factors are the format's own, not the standard ones.
constexpr std::array<int, 256> ChromaTable(float factor, float rounding) {
    std::array<int, 256> table{};
    for (int j = 0; j < 256; ++j) table[j] = static_cast<int>(static_cast<float>(2 * j - 255) * factor + rounding);
    return table;
}

constexpr auto crToRed = ChromaTable(45.364f, 32);
constexpr auto cbToBlue = ChromaTable(57.204f, 32);
// Green adds two tables, so only the other one carries the rounding of 32, which is half of 64.
constexpr auto cbToGreen = ChromaTable(-11.51248f, 0);
constexpr auto crToGreen = ChromaTable(-23.35248f, 32);

Rgba PixelOf(uint8_t luma, uint8_t blue, uint8_t red) {
    const auto channel = [&](int chroma) {
        // Luma is widened to 14 bits with its top bits repeated below, so 255 becomes 16383 and
        // comes back as 255 after the shift. Strong colour can leave the range on both sides,
        // hence the clamp.
        return static_cast<uint8_t>(std::clamp(((luma << 6 | luma >> 2) + chroma) >> 6, 0, 255));
    };
    return {channel(crToRed[red]), channel(cbToGreen[blue] + crToGreen[red]), channel(cbToBlue[blue]), 255};
}

/// The two squares may overlap.
template <int Side>
void CopySquare(Rgba* to, int toStride, const Rgba* from, int fromStride) {
    for (int row = 0; row < Side; ++row, to += toStride, from += fromStride)
        std::memmove(to, from, Side * sizeof(Rgba));
}

/// Where one of a square's quarters begins: top left, top right, bottom left, bottom right.
constexpr int QuarterOffset(int quarter, int quarterSide, int stride) {
    // With a side of 8 and a stride of 512, quarter 3 gives (1 + 512) * 8 = 4104, which is 8 rows
    // down and 8 pixels right.
    return (quarter % 2 + quarter / 2 * stride) * quarterSide;
}

}  // namespace

/// Paints the blocks of one frame. Places count pixels from the start of the two buffers.
class RoqPictureDecoder::BlockReader {
public:
    // The argument holds the frame's mean motion as two signed bytes, x above y: 0xFF02 means -1
    // and 2.
    BlockReader(RoqPictureDecoder& decoder, ByteReader& data, uint16_t argument)
        : decoder_(decoder),
          data_(data),
          meanX_(static_cast<int8_t>(argument >> 8)),
          meanY_(static_cast<int8_t>(argument)) {}

    template <int Side>
    void read(int place) {
        switch (nextCode()) {
            // The square keeps what this buffer held, which is the picture of two frames ago.
            case BLOCK_KEEP: return;
            case BLOCK_MOVED: return copyMoved<Side>(place);
            case BLOCK_FROM_CODEBOOK: return copyEntry<Side>(place);
            case BLOCK_SPLIT:
                for (int quarter = 0; quarter < 4; ++quarter) {
                    const int part = place + QuarterOffset(quarter, Side / 2, decoder_.width_);
                    // A quarter of an 8-pixel square has a code of its own; a quarter of a 4-pixel
                    // square is always a codebook cell and has none.
                    Side == 8 ? read<4>(part) : copyEntry<2>(part);
                }
        }
    }

private:
    // Codes come eight to a word, highest bits first: 0x1B00 begins with keep, moved, codebook,
    // split. A word is fetched only when a code is needed, because the words lie between the bytes
    // that the blocks themselves read.
    BlockCode nextCode() {
        if (bitsLeft_ == 0) {
            codes_ = data_.u16();
            bitsLeft_ = 16;
        }
        bitsLeft_ -= 2;
        return static_cast<BlockCode>(codes_ >> bitsLeft_ & 3);
    }

    template <int Side>
    void copyEntry(int place) {
        const uint8_t index = data_.u8();
        const Rgba* entry = Side == 8   ? decoder_.cb8_[index].data()
                            : Side == 4 ? decoder_.cb4_[index].data()
                                        : decoder_.cb2_[index].data();
        CopySquare<Side>(&decoder_.frames_[place], decoder_.width_, entry, Side);
    }

    template <int Side>
    void copyMoved(int place) {
        const int width = decoder_.width_;
        const int area = decoder_.area();
        const uint8_t motion = data_.u8();
        const int scale = width == 4 * decoder_.height_ ? 2 : 1;
        // Each half of the byte gives -8 to 7 around the mean. With a mean of 0, 0x88 copies from
        // the same place in the other buffer, and 0x79 gives -1 and 1, so the source is one pixel
        // right and one row up.
        const int shift = (motion / 16 + meanX_ - 8) + (motion % 16 + meanY_ - 8) * width;
        const int source = place + (decoder_.target_ == 0 ? area : -area) - scale * shift;
        // Tests the span from the square's first pixel to its last against both buffers. A vector
        // that leads outside leaves the square as it was.
        if (!IsRange(source, (Side - 1) * width + Side, int64_t{2} * area)) return;
        CopySquare<Side>(&decoder_.frames_[place], width, &decoder_.frames_[source], width);
    }

    RoqPictureDecoder& decoder_;
    // A reference, so that `readFrame` can see afterwards whether the blocks ran past the chunk.
    ByteReader& data_;
    int meanX_;
    int meanY_;
    uint16_t codes_ = 0;
    int bitsLeft_ = 0;
};

bool RoqPictureDecoder::readInfo(ByteReader chunk) {
    const int width = chunk.u16();
    const int height = chunk.u16();
    // Subtracting 1 makes an empty picture fail as index -1 and lets exactly `MAX_PIXELS` pass.
    // The product is 64-bit because two 16-bit sides can overflow an int.
    if (!IsIndex(int64_t{width} * height - 1, MAX_PIXELS) || width % 8 != 0 || height % 8 != 0) return false;
    width_ = width;
    height_ = height;
    // Otherwise `frame()` could combine the new size with an offset that belongs to the old one.
    target_ = 0;
    return true;
}

bool RoqPictureDecoder::readCodebook(ByteReader chunk, uint16_t argument) {
    // A zero cell count means 256, but a zero block count means 256 only if the whole argument is
    // zero: 0x1000 is 16 cells and no blocks, 0x0010 is 256 cells and 16 blocks.
    const int cellCount = argument >> 8 != 0 ? argument >> 8 : 256;
    const int blockCount = argument != 0 ? argument & 0xFF : 256;
    for (auto& cell : std::span(cb2_).first(cellCount)) {
        const auto bytes = chunk.read<std::array<uint8_t, 6>>();
        for (int i = 0; i < 4; ++i) cell[i] = PixelOf(bytes[i], bytes[4], bytes[5]);
    }
    for (int block = 0; block < blockCount; ++block) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            CopySquare<2>(&cb4_[block][QuarterOffset(quarter, 2, 4)], 4, cb2_[chunk.u8()].data(), 2);
        }
        // Doubles the 4-pixel square. Pixel 27, at row 3 and column 3, takes entry 1 * 4 + 1 = 5,
        // at row 1 and column 1.
        for (int i = 0; i < 64; ++i) cb8_[block][i] = cb4_[block][i / 16 * 4 + i % 8 / 2];
    }
    return !chunk.overran();
}

bool RoqPictureDecoder::readFrame(ByteReader chunk, uint16_t argument, int number) {
    // Both buffers are cleared, so that kept or moved squares show nothing of an earlier film.
    if (number == 0) std::fill_n(frames_.begin(), 2 * area(), Rgba{});
    target_ = number % 2 * area();
    BlockReader blocks(*this, chunk, argument);
    for (int top = 0; top < height_; top += 16) {
        for (int left = 0; left < width_; left += 16) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                // The sides are multiples of 8 but not always of 16. Quarters outside the picture
                // have no code in the data, so reading one would shift all that follow.
                if (left + quarter % 2 * 8 >= width_ || top + quarter / 2 * 8 >= height_) continue;
                blocks.read<8>(target_ + top * width_ + left + QuarterOffset(quarter, 8, width_));
            }
        }
    }
    // Frame 1 is painted into the second buffer, and its kept squares must show frame 0.
    if (number == 0) std::copy_n(frames_.begin(), area(), frames_.begin() + area());
    return !chunk.overran();
}

std::span<const int16_t> Roq_DecodeSound(const RoqChunkHeader& header, Bytes chunk, std::span<int16_t> out) {
    const auto step = [](int16_t& level, uint8_t code) {
        // The low seven bits are squared and the top bit subtracts: 0x03 adds 9, 0x83 takes 9
        // away.
        const int change = (code & 0x7F) * (code & 0x7F);
        return level = static_cast<int16_t>(code & 0x80 ? level - change : level + change);
    };
    if (header.type == ROQ_MONO) {
        auto level = static_cast<int16_t>(header.argument);
        for (std::size_t i = 0; i < chunk.size(); ++i) out[2 * i] = out[2 * i + 1] = step(level, chunk[i]);
        return out.first(2 * chunk.size());
    }
    // Each channel starts from one byte of the argument as its upper half: 0x1234 gives 0x1200 and
    // 0x3400. The bytes then alternate between the channels.
    std::array levels{static_cast<int16_t>(header.argument & 0xFF00), static_cast<int16_t>(header.argument << 8)};
    for (std::size_t i = 0; i < chunk.size(); ++i) out[i] = step(levels[i % 2], chunk[i]);
    // An odd last byte has no partner in the other channel and is left out: 5 bytes give 4
    // samples.
    return out.first(chunk.size() / 2 * 2);
}
