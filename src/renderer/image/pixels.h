// Work on pixels that needs no OpenGL: scaling, halving and recolouring.
#pragma once

#include <span>

#include "api/picture.h"
#include "api/renderer_config.h"

/// Fills `out` with the average of four samples of `in` for each pixel. More than 2048 columns are a drop error.
void ResampleTexture(const Picture& in, const Picture& out);

enum class MipFilter {
    Box,   // 2 x 2 pixels.
    Tent,  // 4 x 4 pixels, wrapping round the edges.
};

/// Halves the picture in place, neither side to less than 1. One without pixels only changes its size.
void R_MipReduce(Picture& picture, MipFilter filter);

/// Mixes the colours with a tint that tells the mip level, counted from 0 for the first reduced one.
void R_TintMipLevel(std::span<Rgba> pixels, int level);

/// Passes red, green and blue through the table.
void R_MapColors(std::span<Rgba> pixels, const GammaRamp& table);

/// Moves the colours towards their luminance: all the way when `amount` is 1.
void R_FadeToGrey(std::span<Rgba> pixels, float amount);

bool R_IsOpaque(std::span<const Rgba> pixels);
