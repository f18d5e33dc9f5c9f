// The readers of image files. Each takes the file's bytes, and its path for messages. None allocates a picture before
// it knows that the file can fill it.
#pragma once

#include <optional>
#include <string_view>

#include "api/picture.h"
#include "renderer/services.h"

/// A picture that owns its pixels.
struct OwnedPicture {
    /// The pixels are not cleared.
    OwnedPicture(int columns, int rows) : pixels(int64_t{columns} * rows), width(columns), height(rows) {}
    /// Takes over pixels that are a zone block.
    explicit OwnedPicture(Picture picture) : pixels(picture.pixels), width(picture.width), height(picture.height) {}

    Picture view() const { return {pixels, width, height}; }
    std::span<Rgba> row(int y) const { return pixels.subspan(static_cast<std::size_t>(y) * width, width); }

    ZoneArray<Rgba> pixels;
    int width;
    int height;
};

/// A damaged file gives no picture.
std::optional<OwnedPicture> LoadPNG(std::string_view path, Bytes file);
std::optional<OwnedPicture> LoadPCX(std::string_view path, Bytes file);

/// A damaged file gives no picture, with a warning that says what is wrong. Rows are taken to run from the bottom
/// whatever the header says: art relies on that.
std::optional<OwnedPicture> LoadTGA(std::string_view path, Bytes file);
std::optional<OwnedPicture> LoadBMP(std::string_view path, Bytes file);

/// Warns why a file gives no picture.
template <typename... Args>
std::nullopt_t R_RefuseImage(FormatString<Args...> format, const Args&... args) {
    R_PrintWarning(format, args...);
    return std::nullopt;
}

/// Fills `pixels` from those of a TGA or BMP file: blue, green, red and, when `pixelBytes` is 4, alpha.
inline void ConvertBgrPixels(Bytes source, std::size_t pixelBytes, std::span<Rgba> pixels) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Bytes bgr = source.subspan(i * pixelBytes, pixelBytes);
        pixels[i] = {bgr[2], bgr[1], bgr[0], pixelBytes == 4 ? bgr[3] : uint8_t{255}};
    }
}
