/*
 * Paints small pictures in memory, pixel by pixel through a function of x and y, and registers
 * them as images under names that start with an asterisk. The results land in `standardImages`.
 * The default image can instead be a plain colour or a file, as r_defaultImage chooses.
 * `lightScale` must be set beforehand, since one of the pictures takes its brightness from there.
 */
#include "renderer/image/standard_images.h"

#include "base/text.h"
#include "renderer/image/fog.h"
#include "renderer/image/gamma.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

constexpr int PLAIN_SIZE = 8;
constexpr int DEFAULT_SIZE = 16;
constexpr int DLIGHT_SIZE = 16;
constexpr int FOG_WIDTH = 256;
constexpr int FOG_HEIGHT = 32;

constexpr Rgba Grey(int value) {
    const auto channel = static_cast<uint8_t>(value);
    return {channel, channel, channel, 255};
}

// The pixels can be temporary, because R_CreateImage has uploaded them by the time it returns.
template <typename Painter>
image_t* Paint(std::string_view name, int width, int height, imageFlags flags, Painter colorAt) {
    const TempArray<Rgba> pixels(int64_t{width} * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[y * width + x] = colorAt(x, y);
    }
    return R_CreateImage(name, {pixels, width, height}, flags);
}

image_t* PaintPlain(std::string_view name, int size, imageFlags flags, Rgba color) {
    return Paint(name, size, size, flags, [color](int, int) { return color; });
}

/// "#RGB" or "#RRGGBB".
std::optional<Rgba> ParseHexColor(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 4 && text.size() != 7)) return std::nullopt;
    // 4 / 3 gives one digit for each channel and 7 / 3 gives two. A single digit is both front and
    // back, so it counts twice: "#F80" becomes 255, 136, 0, the same as "#FF8800".
    const std::size_t digitsEach = text.size() / 3;
    Rgba color = Grey(0);
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const std::string_view digits = text.substr(1 + channel * digitsEach, digitsEach);
        const auto high = HexDigitValue(digits.front());
        const auto low = HexDigitValue(digits.back());
        if (!high || !low) return std::nullopt;
        color[channel] = static_cast<uint8_t>(*high * 16 + *low);
    }
    return color;
}

/// A dark box with a white edge, which shows how the missing texture would have been laid.
Rgba DefaultPixel(int x, int y) {
    const bool onEdge = x == 0 || y == 0 || x == DEFAULT_SIZE - 1 || y == DEFAULT_SIZE - 1;
    return onEdge ? Grey(255) : Rgba{32, 32, 32, 32};
}

// Tries a colour, then a file, then the painted box. An image from a file stays registered under
// its own name, not as "*default".
image_t* MakeDefaultImage() {
    const std::string_view choice = r_defaultImage->string;
    if (const auto color = ParseHexColor(choice)) return PaintPlain("*default", DEFAULT_SIZE, IMAGE_MIPMAP, *color);
    image_t* chosen = choice.empty() ? nullptr : R_FindImageFile(choice, IMAGE_MIPMAP | IMAGE_PICMIP);
    return chosen ? chosen : Paint("*default", DEFAULT_SIZE, DEFAULT_SIZE, IMAGE_MIPMAP, DefaultPixel);
}

/// An inverse-square spot, cut off before it reaches the edge.
Rgba DlightPixel(int x, int y) {
    // 7.5 lies between pixels, so the divisor is never zero. The four middle pixels have a squared
    // distance of 0.5, and their 8000 saturates to 255. At the edge, (0, 7) gets 4000 / 56.5,
    // about 70, which is below the cut-off and turns black.
    constexpr double CENTRE = (DLIGHT_SIZE - 1) / 2.0;
    constexpr double STRENGTH = 4000;
    constexpr int CUT_OFF = 75;
    const int brightness =
        SaturatingCast<uint8_t>(STRENGTH / ((CENTRE - x) * (CENTRE - x) + (CENTRE - y) * (CENTRE - y)));
    return Grey(brightness < CUT_OFF ? 0 : brightness);
}

// The half added to each coordinate samples the density at the pixel's centre.
Rgba FogPixel(int x, int y) {
    const float density =
        R_FogDensityAt((static_cast<float>(x) + 0.5f) / FOG_WIDTH, (static_cast<float>(y) + 0.5f) / FOG_HEIGHT);
    return {255, 255, 255, SaturatingCast<uint8_t>(density * 255)};
}

}  // namespace

void R_MakeStandardImages() {
    standardImages.defaultImage = MakeDefaultImage();
    standardImages.white = PaintPlain("*white", PLAIN_SIZE, 0, Grey(255));
    // Without mipmaps or picmip, the upload does not run the pixels through the light tables, so
    // this byte arrives as it is.
    standardImages.identityLight = PaintPlain("*identityLight", PLAIN_SIZE, 0, Grey(lightScale.identityLightByte));
    standardImages.dlight = Paint("*dlight", DLIGHT_SIZE, DLIGHT_SIZE, IMAGE_CLAMP, DlightPixel);
    standardImages.fog = Paint("*fog", FOG_WIDTH, FOG_HEIGHT, IMAGE_CLAMP, FogPixel);
}
