// The little that all of the renderer's layers share. Registries and per-frame records live with their owners.
#pragma once

#include <span>

#include "base/vec3.h"

struct image_t;

/// Cleared whenever the renderer starts.
struct rendererState_t {
    bool registered = false;  // While false, nothing is drawn.
    int frameCount = 0;
    bool gameLevelActive = false;
    bool worldMapLoading = false;
    std::span<image_t* const> lightmaps;  // Of the world, by the index that shaders know them by.

    Vec3 sunDirection;
    Vec3 sunLight;
    bool screenMapWanted = false;  // Some shader shows the picture on the screen.
};
inline rendererState_t renderer;
