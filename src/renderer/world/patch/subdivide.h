// Turning quadratic Bezier patches into grids.
#pragma once

#include <span>

#include "renderer/world/patch/grid.h"

constexpr int MAX_PATCH_CONTROL_POINTS = 1024;

/// The error of a line that lies straight between its neighbours.
constexpr float STRAIGHT_LOD_ERROR = 999;

/// Whether a patch can have this many control points each way.
constexpr bool IsPatchSize(int columns, int rows) {
    const auto isCount = [](int count) { return count >= 1 && count <= GRID_SIZE_LIMIT && count % 2 == 1; };
    return isCount(columns) && isCount(rows) && columns * rows <= MAX_PATCH_CONTROL_POINTS;
}

/// A grid on the surface, at least as wide as it is high, that strays from it by no more than `tolerance` unless it
/// reaches the size limit. It has no normals yet.
PatchGrid R_SubdividePatch(int columns, int rows, std::span<const mapDrawVert_t> points, float tolerance);
