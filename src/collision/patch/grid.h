// Refines a patch's quadratic control points into a grid of points that lie on the curve.
#pragma once

#include <array>
#include <span>

#include "base/vec3.h"

constexpr int MAX_GRID_SIZE = 129;

struct patchGrid_t {
    using Column = std::array<Vec3, MAX_GRID_SIZE>;

    int width = 0;
    int height = 0;
    bool wrapWidth = false;  // The first and the last column coincide.
    bool wrapHeight = false;
    std::array<Column, MAX_GRID_SIZE> points;  // By column, then row.
};

/// `points` holds the control points row after row; both sizes are odd and at most `MAX_GRID_SIZE`. The grid comes
/// out transposed. One that would outgrow its limit is a drop error.
void CM_RefinePatchGrid(patchGrid_t& grid, int width, int height, std::span<const Vec3> points);
