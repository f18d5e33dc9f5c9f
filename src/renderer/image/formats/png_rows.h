// The rows of a PNG file once they are inflated: undoing their filters and turning their samples into pixels.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "api/renderer_records.h"
#include "base/bytes.h"

enum class PngColorType : uint8_t { Grey = 0, TrueColor = 2, Palette = 3, GreyAlpha = 4, TrueColorAlpha = 6 };

/// How a file's samples stand for pixels.
struct PngPixelFormat {
    PngColorType colorType = PngColorType::Grey;
    int bitDepth = 0;
    std::array<Rgba, 256> palette{};
    std::optional<std::array<uint16_t, 3>> transparent;  // Red, green and blue; for grey, the same three times.

    /// 0 for a colour type and a depth that do not go together.
    int bitsPerPixel() const;
    int64_t rowBytes(int64_t width) const { return (width * bitsPerPixel() + 7) / 8; }
};

/// `above` is empty for the first row. False for an unknown filter.
bool PNG_UnfilterRow(uint8_t filter, MutableBytes row, Bytes above, const PngPixelFormat& format);

/// Writes every `step`-th of `pixels`, from the first on.
void PNG_ConvertRow(Bytes row, const PngPixelFormat& format, std::span<Rgba> pixels, std::size_t step);
