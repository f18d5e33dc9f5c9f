// The world's lightmap images, and the colour change that all of a map's lighting goes through.
#pragma once

#include <algorithm>

#include "api/map_file.h"
#include "api/renderer_records.h"
#include "base/bytes.h"

/// In an atlas each lightmap has a border, so that filtering does not reach its neighbours.
constexpr int LIGHTMAP_BORDER = 2;
constexpr int LIGHTMAPNUM_TILE = MAP_LIGHTMAP_SIZE + 2 * LIGHTMAP_BORDER;

constexpr int LIGHTMAP_BYTES = MAP_LIGHTMAP_SIZE * MAP_LIGHTMAP_SIZE * 3;

/// The size of each image that merged lightmaps are packed into.
struct LightmapAtlas {
    int width = MAP_LIGHTMAP_SIZE;
    int height = MAP_LIGHTMAP_SIZE;

    int columns() const { return std::max(width / LIGHTMAPNUM_TILE, 1); }
    int rows() const { return std::max(height / LIGHTMAPNUM_TILE, 1); }
    int perAtlas() const { return columns() * rows(); }
};

/// The smallest that holds all the lightmaps, or else the largest that the driver takes.
LightmapAtlas R_ChooseLightmapAtlas(int lightmapCount, int maxTextureSize);

/// Where one of the map's lightmaps has gone.
struct LightmapPlace {
    int image;  // The lightmap index that shaders are asked for.
    TexCoord offset{};
    TexCoord scale{1, 1};

    TexCoord map(TexCoord inLightmap) const {
        return {inLightmap[0] * scale[0] + offset[0], inLightmap[1] * scale[1] + offset[1]};
    }
};

/// Fills `renderer.lightmaps` from a map's lump: an image for each, or for each atlas with `r_mergeLightmaps`.
void R_CreateLightmapImages(Bytes lump);

/// A negative number, which names no lightmap, is passed on.
LightmapPlace R_PlaceOfLightmap(int number);

/// The size of one lightmap in its image's texture coordinates.
TexCoord R_LightmapScale();

/// Applies `r_mapOverBrightBits`, less what the display provides, and `r_mapGreyScale`. Alpha is kept.
Rgba R_ShiftLightColor(Rgba color);
