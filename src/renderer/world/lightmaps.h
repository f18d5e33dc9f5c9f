// The world's lightmap images, and the colour change that all of a map's lighting goes through.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/bytes.h"

struct image_t;

/// One image for each lightmap of the map, or for each atlas with `r_mergeLightmaps`. Empty without lightmaps.
std::span<image_t* const> R_Lightmaps();

/// The size of one lightmap in its image's texture coordinates.
std::array<float, 2> R_LightmapScale();

/// Replaces the images by those of a map's lightmap lump.
void R_CreateLightmapImages(Bytes lump);

/// Applies `r_mapOverBrightBits`, less what the display provides, and `r_mapGreyScale`. Alpha is kept.
std::array<uint8_t, 4> R_ShiftLightColor(std::array<uint8_t, 4> color);
