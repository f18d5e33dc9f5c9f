#include "collision/patch/grid.h"

#include <algorithm>
#include <utility>

#include "core/error.h"

namespace {

/// How far the grid may stray from the curve.
constexpr float SUBDIVIDE_DISTANCE = 16;

/// Points are the same when no coordinate differs by more.
constexpr float POINT_EPSILON = 0.1f;

bool ColumnsCoincide(const patchGrid_t& grid, int a, int b) {
    for (int row = 0; row < grid.height; ++row) {
        const auto [x, y, z] = grid.points[a][row] - grid.points[b][row];
        if (std::abs(x) > POINT_EPSILON || std::abs(y) > POINT_EPSILON || std::abs(z) > POINT_EPSILON) return false;
    }
    return true;
}

void RemoveColumn(patchGrid_t& grid, int column) {
    std::shift_left(grid.points.begin() + column, grid.points.begin() + grid.width, 1);
    --grid.width;
}

/// Whether chords are good enough for the curves from column `first` over a control column to the next but one.
bool IsNearlyStraight(const patchGrid_t& grid, int first) {
    for (int row = 0; row < grid.height; ++row) {
        const Vec3 a = grid.points[first][row];
        const Vec3 b = grid.points[first + 1][row];
        const Vec3 c = grid.points[first + 2][row];
        const Vec3 bulge = 0.25f * (a + 2 * b + c) - 0.5f * (a + c);
        if (!(LengthSquared(bulge) < SUBDIVIDE_DISTANCE * SUBDIVIDE_DISTANCE)) return false;
    }
    return true;
}

/// Splits those curves in the middle, which takes two more columns.
void HalveCurves(patchGrid_t& grid, int first) {
    // This also ends the halving of curves that are not finite, which never come out straight.
    if (grid.width + 2 > MAX_GRID_SIZE) Com_RaiseError(ERR_DROP, "CM_GeneratePatchFacets: grid is > MAX_GRID_SIZE");
    grid.width += 2;
    std::shift_right(grid.points.begin() + first + 2, grid.points.begin() + grid.width, 2);

    for (int row = 0; row < grid.height; ++row) {
        const Vec3 control = grid.points[first + 1][row];
        const Vec3 before = 0.5f * (grid.points[first][row] + control);
        const Vec3 after = 0.5f * (control + grid.points[first + 4][row]);
        grid.points[first + 1][row] = before;
        grid.points[first + 2][row] = 0.5f * (before + after);
        grid.points[first + 3][row] = after;
    }
}

void RefineColumns(patchGrid_t& grid) {
    grid.wrapWidth = ColumnsCoincide(grid, 0, grid.width - 1);
    for (int i = 0; i < grid.width - 2;) {
        if (IsNearlyStraight(grid, i)) {
            RemoveColumn(grid, ++i);
        } else {
            HalveCurves(grid, i);
        }
    }
    for (int i = 1; i < grid.width;) {
        if (ColumnsCoincide(grid, i - 1, i)) {
            RemoveColumn(grid, i);
        } else {
            ++i;
        }
    }
}

void Transpose(patchGrid_t& grid) {
    for (int i = 1; i < std::max(grid.width, grid.height); ++i) {
        for (int j = 0; j < i; ++j) std::swap(grid.points[i][j], grid.points[j][i]);
    }
    std::swap(grid.width, grid.height);
    std::swap(grid.wrapWidth, grid.wrapHeight);
}

}  // namespace

void CM_RefinePatchGrid(patchGrid_t& grid, int width, int height, std::span<const Vec3> points) {
    grid.width = width;
    grid.height = height;
    for (int column = 0; column < width; ++column) {
        for (int row = 0; row < height; ++row) grid.points[column][row] = points[row * width + column];
    }
    RefineColumns(grid);
    Transpose(grid);
    RefineColumns(grid);
}
