// How far the batch's vertexes lie inside its fog volume. All of this needs a batch that has one.
#pragma once

#include <span>

#include "renderer/scene/orientation.h"
#include "renderer/shader/shader.h"

struct worldFog_t;

/// The vectors are planes in the current entity's frame.
struct fogProgramParams_t {
    float eyeT = 1;  // How deep the eye is in the fog.
    bool eyeOutside = false;
    Vec4 distanceVector{};  // Gives the fog image's s.
    Vec4 depthVector{};     // Gives the depth below the fog's surface.
    const FloatRgba* fogColor = nullptr;
};

const worldFog_t& RB_BatchFog();
fogProgramParams_t RB_FogProgramParams();

/// Coordinates in the fog image for as many of the batch's vertexes as `out` has room for.
void RB_FogTexCoords(std::span<TexCoord> out);

/// Fades the chosen channels of the colours of the batch's first vertexes towards 0.
void RB_FogFade(std::span<Rgba> colors, fogAdjust_t channels);
inline void RB_FogFadeRGB(std::span<Rgba> colors) { RB_FogFade(colors, FOGADJ_RGB); }
