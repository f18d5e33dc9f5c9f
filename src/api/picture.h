// Pixels on their way between the renderer and the JPEG codec.
#pragma once

#include <span>

#include "api/renderer_records.h"
#include "base/bytes.h"

/// Rows run from the top, without gaps. The pixels are borrowed.
struct Picture {
    std::span<Rgba> pixels;
    int width = 0;
    int height = 0;
};

/// The most pixels that a picture may have: their bytes still count in 31 bits.
constexpr int64_t MAX_PICTURE_PIXELS = 0x1FFFFFFF;

/// Pixels as OpenGL reads them back: red, green and blue bytes, in rows from the bottom.
struct FramePixels {
    Bytes bytes;
    int width = 0;
    int height = 0;
    int rowPadding = 0;  // Bytes after each row.
};
