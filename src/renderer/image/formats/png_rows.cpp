/*
 * Turns inflated PNG rows into RGBA pixels, one row per call. PNG_UnfilterRow restores a row in
 * place, and the restored row then serves as `above` for the next, so the rows of a pass must be
 * undone from the top down and each before it is converted. PNG_ConvertRow picks the converter
 * built for the bit depth, which switches on the colour type and writes pixels `step` apart. Both
 * need a format for which bitsPerPixel does not give 0.
 */
#include "renderer/image/formats/png_rows.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// The order gives the values of the filter byte in the file, so it must not change.
enum Filter : uint8_t { FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_AVERAGE, FILTER_PAETH };

/// Whichever neighbour is nearest to left + up - upLeft.
int Paeth(int left, int up, int upLeft) {
    // The estimate is left + up - upLeft, so its distance from left comes down to |up - upLeft|.
    // For left 10, up 20 and upLeft 12 the distances are 8, 2 and 6, and up is chosen.
    const int fromLeft = std::abs(up - upLeft);
    const int fromUp = std::abs(left - upLeft);
    const int fromUpLeft = std::abs(left + up - 2 * upLeft);
    // Ties go to left, then up, then upLeft. The encoder counted on that order, so a `<` here
    // would restore wrong bytes.
    const int nearer = fromLeft <= fromUp ? left : up;
    return std::min(fromLeft, fromUp) <= fromUpLeft ? nearer : upLeft;
}

/// Adds to every byte what `predict` makes of the bytes one pixel to its left, above it, and above that left one.
template <typename Predictor>
void AddPredictions(MutableBytes row, Bytes above, std::size_t pixelBytes, Predictor predict) {
    // The sum wraps at 256: 250 + 10 gives 4. Going from left to right matters, because the left
    // neighbour has to be restored already.
    const auto add = [&](std::size_t i, int prediction) { row[i] = static_cast<uint8_t>(row[i] + prediction); };
    for (std::size_t i = 0; i < pixelBytes; ++i) add(i, predict(0, above.empty() ? 0 : above[i], 0));
    if (above.empty()) {
        for (std::size_t i = pixelBytes; i < row.size(); ++i) add(i, predict(row[i - pixelBytes], 0, 0));
        return;
    }
    for (std::size_t i = pixelBytes; i < row.size(); ++i) {
        add(i, predict(row[i - pixelBytes], above[i], above[i - pixelBytes]));
    }
}

/// Samples of less than a byte are packed from the most significant bit on.
template <int BitDepth>
uint16_t SampleAt(Bytes row, std::size_t index) {
    if constexpr (BitDepth == 16) {
        return static_cast<uint16_t>(row[2 * index] << 8 | row[2 * index + 1]);
    } else {
        // For 2-bit samples, index 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4,
        // masked with 3.
        const std::size_t bit = index * BitDepth;
        return (row[bit / 8] >> (8 - BitDepth - bit % 8)) & ((1 << BitDepth) - 1);
    }
}

template <int BitDepth>
uint8_t ToByte(uint16_t sample) {
    // The factors 255, 85, 17 and 1 stretch small samples to the full range: a 2-bit 2 becomes
    // 170. Of 16 bits the high byte stays.
    return static_cast<uint8_t>(BitDepth == 16 ? sample >> 8 : sample * (255 / ((1 << BitDepth) - 1)));
}

template <int BitDepth>
void ConvertSamples(Bytes row, const PngPixelFormat& format, std::span<Rgba> pixels, std::size_t step) {
    const auto fill = [&](auto pixelAt) {
        // The span, not the row, ends the loop: 5 pixels and a step of 2 take three samples, for
        // pixels 0, 2 and 4.
        for (std::size_t x = 0; x * step < pixels.size(); ++x) pixels[x * step] = pixelAt(x);
    };
    const auto sample = [row](std::size_t index) { return SampleAt<BitDepth>(row, index); };
    const auto byte = [&](std::size_t index) { return ToByte<BitDepth>(sample(index)); };
    // Compares the samples before they are cut to bytes, so 16-bit colours that differ only in the
    // low byte stay distinct.
    const auto keyed = [key = format.transparent](std::array<uint16_t, 3> color) {
        const uint8_t alpha = key && *key == color ? 0 : 255;
        return Rgba{ToByte<BitDepth>(color[0]), ToByte<BitDepth>(color[1]), ToByte<BitDepth>(color[2]), alpha};
    };

    switch (format.colorType) {
        case PngColorType::Grey: return fill([&](std::size_t x) { return keyed({sample(x), sample(x), sample(x)}); });
        case PngColorType::TrueColor:
            return fill([&](std::size_t x) { return keyed({sample(3 * x), sample(3 * x + 1), sample(3 * x + 2)}); });
        case PngColorType::Palette: return fill([&](std::size_t x) { return format.palette[sample(x)]; });
        case PngColorType::GreyAlpha:
            return fill([&](std::size_t x) { return Rgba{byte(2 * x), byte(2 * x), byte(2 * x), byte(2 * x + 1)}; });
        case PngColorType::TrueColorAlpha:
            return fill([&](std::size_t x) {
                return Rgba{byte(4 * x), byte(4 * x + 1), byte(4 * x + 2), byte(4 * x + 3)};
            });
    }
}

}  // namespace

int PngPixelFormat::bitsPerPixel() const {
    if (!std::has_single_bit(static_cast<unsigned>(bitDepth)) || bitDepth > 16) return 0;
    // Several samples to a pixel need 8 or 16 bits each; for smaller depths the 0 carries through
    // the products below.
    const int wholeBytesDepth = bitDepth >= 8 ? bitDepth : 0;
    switch (colorType) {
        case PngColorType::Grey: return bitDepth;
        case PngColorType::Palette: return bitDepth <= 8 ? bitDepth : 0;
        case PngColorType::GreyAlpha: return 2 * wholeBytesDepth;
        case PngColorType::TrueColor: return 3 * wholeBytesDepth;
        case PngColorType::TrueColorAlpha: return 4 * wholeBytesDepth;
    }
    // Reached when the file's colour type is no enumerator, such as 5.
    return 0;
}

bool PNG_UnfilterRow(uint8_t filter, MutableBytes row, Bytes above, const PngPixelFormat& format) {
    // A pixel smaller than a byte counts as one byte here, so 4-bit grey is predicted from the
    // byte before.
    const auto undo = [&](auto predict) { AddPredictions(row, above, format.rowBytes(1), predict); };
    switch (filter) {
        case FILTER_NONE: break;
        case FILTER_SUB: undo([](int left, int, int) { return left; }); break;
        case FILTER_UP: undo([](int, int up, int) { return up; }); break;
        case FILTER_AVERAGE: undo([](int left, int up, int) { return (left + up) / 2; }); break;
        case FILTER_PAETH: undo([](int left, int up, int upLeft) { return Paeth(left, up, upLeft); }); break;
        default: return false;
    }
    return true;
}

void PNG_ConvertRow(Bytes row, const PngPixelFormat& format, std::span<Rgba> pixels, std::size_t step) {
    constexpr std::array CONVERTERS{ConvertSamples<1>, ConvertSamples<2>, ConvertSamples<4>, ConvertSamples<8>,
                                    ConvertSamples<16>};
    // Depths 1, 2, 4, 8 and 16 have 0 to 4 trailing zero bits, which index the array in its order.
    CONVERTERS[std::countr_zero(static_cast<unsigned>(format.bitDepth))](row, format, pixels, step);
}
