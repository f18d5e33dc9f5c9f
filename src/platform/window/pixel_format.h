// Which pixel format to ask for, and which of a device's formats comes closest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

/// As Windows numbers them.
enum PixelFormatFlags : uint32_t {
    PIXELS_DOUBLE_BUFFER = 0x1,
    PIXELS_STEREO = 0x2,
    PIXELS_DRAW_TO_WINDOW = 0x4,
    PIXELS_OPENGL = 0x20,
    PIXELS_GENERIC = 0x40,  // Drawn by the system's own software.
    PIXELS_GENERIC_ACCELERATED = 0x1000,
    PIXELS_COMPOSITION = 0x8000,
};

struct PixelFormat {
    uint32_t flags = 0;
    int colorBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    bool isRgba = true;

    bool has(uint32_t wanted) const { return (flags & wanted) == wanted; }
};

/// What the variables ask for with that many colour bits.
PixelFormat GLW_WantedPixelFormat(int colorBits, bool fullscreen);

/// What to ask for when nothing suited `wanted`; none when that would be no easier to meet.
std::optional<PixelFormat> GLW_PlainerPixelFormat(const PixelFormat& wanted, int monitorBits);

/// The number, from 1, of the best of `formats`; none when no format will do. Prints how it is accelerated.
std::optional<int> GLW_PickPixelFormat(std::span<const PixelFormat> formats, PixelFormat wanted);
