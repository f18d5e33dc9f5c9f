// The geometry of a cube about the viewer, and which parts of its sides the batch covers.
#pragma once

#include <array>
#include <span>

#include "api/renderer_records.h"

/// In the order +x, -x, +y, -y, up, down.
constexpr int SKY_SIDES = 6;

/// A rectangle on one side, where s and t run from -1 to 1. It starts out empty.
struct SkyCoverage {
    TexCoord mins{9999, 9999};
    TexCoord maxs{-9999, -9999};
};
using SkyCoverages = std::array<SkyCoverage, SKY_SIDES>;

/// On a cube that reaches `size` each way.
Vec3 RB_SkyVector(TexCoord place, int side, float size);

/// Adds a convex polygon, given from the viewer. `stage` counts the planes between sides that it has been cut by.
void ClipSkyPolygon(SkyCoverages& coverages, std::span<const Vec3> points, std::size_t stage = 0);

SkyCoverages RB_ClipBatchToSky();
