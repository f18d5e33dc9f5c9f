// A scene's dynamic lights.
#pragma once

#include <span>

#include "base/geometry.h"
#include "renderer/scene/orientation.h"
#include "renderer/scene/sort_key.h"

/// Dynamic-light bits are one 32-bit word.
constexpr int MAX_DLIGHT_BITS = 32;

struct sceneLight_t {
    Vec3 origin;
    Vec3 end;  // Of a linear light.
    Vec3 color;
    float radius = 0;
    Vec3 localOrigin;  // In the frame last given to `R_DlightsToLocal`.
    Vec3 localEnd;     // The same as `localOrigin` for a point light.
    bool additive = false;
    bool linear = false;
    litSurfLink_t* litHead = nullptr;  // Sorted by key once the view is complete.
    litSurfLink_t* litTail = nullptr;
};

/// `r_dlightMode` as it takes effect: `DLIGHTS_CLASSIC` while there are no programs to light with.
enum DlightMode { DLIGHTS_CLASSIC, DLIGHTS_PER_PIXEL, DLIGHTS_PER_PIXEL_MODELS };
DlightMode R_DlightMode();

void R_DlightsToLocal(std::span<sceneLight_t> dlights, const viewOrientation_t& frame);

/// Whether the light cannot reach a box of the frame that it was last moved into.
bool R_DlightMissesBounds(const sceneLight_t& dlight, const Bounds& box);
