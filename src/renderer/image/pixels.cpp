/*
 * Resizes, recolours and inspects RGBA pixels in memory. R_MipReduce works in place: it leaves the
 * smaller level at the front of the same pixels and shrinks the Picture to it, so repeated calls
 * walk down the levels, and each must be used before the next call overwrites it. ResampleTexture
 * reads its source while it writes, so it needs a separate target. The functions that recolour
 * leave alpha alone.
 */
#include "renderer/image/pixels.h"

#include <algorithm>

#include "renderer/luminance.h"
#include "renderer/services.h"

namespace {

constexpr int MAX_RESAMPLED_WIDTH = 2048;
constexpr int COLOR_CHANNELS = 3;
constexpr int ALPHA = 3;

/// The alpha is the tint's weight.
constexpr std::array<Rgba, 6> colorMipTints{{
    {255, 0, 0, 128},
    {255, 255, 0, 128},
    {0, 255, 0, 128},
    {0, 255, 255, 128},
    {0, 0, 255, 128},
    {255, 0, 255, 128},
}};

/// Rounds down.
Rgba Average(Rgba a, Rgba b, Rgba c, Rgba d) {
    Rgba average;
    for (std::size_t i = 0; i < average.size(); ++i) average[i] = static_cast<uint8_t>((a[i] + b[i] + c[i] + d[i]) / 4);
    return average;
}

std::span<Rgba> Row(const Picture& picture, int64_t y) {
    return picture.pixels.subspan(y * picture.width, picture.width);
}

// For pictures one pixel wide or high, whose pixels form a single line either way. Each of a pair
// is passed twice, so Average gives the mean of two. Writing at i while reading from 2 * i on
// never destroys a pixel still to be read.
void HalveLine(const Picture& in, std::span<Rgba> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = Average(in.pixels[2 * i], in.pixels[2 * i], in.pixels[2 * i + 1], in.pixels[2 * i + 1]);
    }
}

// Can write over its own source, as the target position never gets ahead of the pixels being read.
// An odd last row or column is dropped: 5 x 5 gives 2 x 2 from the first 4 x 4.
void HalveWithBox(const Picture& in, const Picture& out) {
    for (int64_t y = 0; y < out.height; ++y) {
        const auto upper = Row(in, 2 * y);
        const auto lower = Row(in, 2 * y + 1);
        const auto target = Row(out, y);
        for (std::size_t x = 0; x < target.size(); ++x) {
            target[x] = Average(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
        }
    }
}

/// Of the 4 x 4 pixels around the 2 x 2 whose first is at (x, y).
Rgba TentAverage(const Picture& in, int x, int y) {
    constexpr std::array WEIGHTS{1, 2, 2, 1};
    // The square of 1 + 2 + 2 + 1.
    constexpr int TOTAL_WEIGHT = 36;
    std::array<int, 4> sum{};
    for (int row = 0; row < 4; ++row) {
        // Neighbours beyond an edge come from the opposite side, as in a repeating texture. Adding
        // the height keeps the remainder from going negative: for y 0 in 8 rows, the row above is
        // 7.
        const auto pixels = Row(in, (y + row - 1 + in.height) % in.height);
        for (int column = 0; column < 4; ++column) {
            const Rgba pixel = pixels[(x + column - 1 + in.width) % in.width];
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += WEIGHTS[row] * WEIGHTS[column] * pixel[i];
        }
    }
    Rgba average;
    std::ranges::transform(sum, average.begin(), [](int total) { return static_cast<uint8_t>(total / TOTAL_WEIGHT); });
    return average;
}

void HalveWithTent(const Picture& in, const Picture& out) {
    // Results wait in a buffer because neighbouring blocks overlap and the last rows wrap round to
    // the first, which writing in place would have replaced.
    const TempArray<Rgba> halved(std::ssize(out.pixels));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) halved[y * out.width + x] = TentAverage(in, 2 * x, 2 * y);
    }
    std::ranges::copy(halved, out.pixels.begin());
}

}  // namespace

void ResampleTexture(const Picture& in, const Picture& out) {
    if (out.width > MAX_RESAMPLED_WIDTH) R_RaiseError(ERR_DROP, "ResampleTexture: max width");
    constexpr int FRACTION_BITS = 16;
    // Source columns per target column, with 16 fraction bits. Samples lie at a quarter and three
    // quarters of each step: from 4 columns to 2 the step is 2.0, so x = 0 reads columns 0 and 1,
    // and x = 1 reads 2 and 3.
    const int64_t step = (int64_t{in.width} << FRACTION_BITS) / out.width;
    for (int y = 0; y < out.height; ++y) {
        const auto upper = Row(in, static_cast<int>((y + 0.25) * in.height / out.height));
        const auto lower = Row(in, static_cast<int>((y + 0.75) * in.height / out.height));
        const auto target = Row(out, y);
        for (int x = 0; x < out.width; ++x) {
            const int64_t left = (x * step + step / 4) >> FRACTION_BITS;
            const int64_t right = (x * step + 3 * (step / 4)) >> FRACTION_BITS;
            target[x] = Average(upper[left], upper[right], lower[left], lower[right]);
        }
    }
}

void R_MipReduce(Picture& picture, MipFilter filter) {
    // Keeps the old size and the full span, which the halving still reads after `picture` has been
    // changed.
    const Picture in = picture;
    picture.width = std::max(in.width / 2, 1);
    picture.height = std::max(in.height / 2, 1);
    // A single pixel is the last level and stays as it is.
    if (in.pixels.size() <= 1) return;
    picture.pixels = in.pixels.first(static_cast<std::size_t>(picture.width) * picture.height);
    if (in.width == 1 || in.height == 1) {
        HalveLine(in, picture.pixels);
    } else if (filter == MipFilter::Box) {
        HalveWithBox(in, picture);
    } else {
        HalveWithTent(in, picture);
    }
}

void R_TintMipLevel(std::span<Rgba> pixels, int level) {
    constexpr int DIVISOR = 512;  // Twice the sum of the weights: tinted levels are darkened too.
    // Level 6 starts again with the first tint.
    const Rgba tint = colorMipTints[level % colorMipTints.size()];
    for (Rgba& pixel : pixels) {
        for (int i = 0; i < COLOR_CHANNELS; ++i) {
            // At level 0 a white pixel's red becomes (255 * 127 + 255 * 128) / 512 = 127 and its
            // green 255 * 127 / 512 = 63.
            pixel[i] = static_cast<uint8_t>((pixel[i] * (255 - tint[ALPHA]) + tint[i] * tint[ALPHA]) / DIVISOR);
        }
    }
}

void R_MapColors(std::span<Rgba> pixels, const GammaRamp& table) {
    for (Rgba& pixel : pixels) pixel = {table[pixel[0]], table[pixel[1]], table[pixel[2]], pixel[ALPHA]};
}

void R_FadeToGrey(std::span<Rgba> pixels, float amount) {
    for (Rgba& pixel : pixels) {
        const Vec3 color{static_cast<float>(pixel[0]), static_cast<float>(pixel[1]), static_cast<float>(pixel[2])};
        const Vec3 faded = TowardsGrey(color, amount);
        for (int i = 0; i < COLOR_CHANNELS; ++i) pixel[i] = SaturatingCast<uint8_t>(faded[i]);
    }
}

bool R_IsOpaque(std::span<const Rgba> pixels) {
    // Stops at the first pixel below 255; an empty span counts as opaque.
    return std::ranges::all_of(pixels, [](const Rgba& pixel) { return pixel[ALPHA] == 255; });
}
