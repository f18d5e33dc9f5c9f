#include "renderer/world/patch/subdivide.h"

#include <algorithm>

namespace {

constexpr float STRAIGHT_DEVIATION = 0.1f;

/// How far the middle of the span of three columns from `first` lies off its chord, in the worst row.
float SpanDeviation(const PatchGrid& grid, int first) {
    float worstSquared = 0;
    for (int row = 0; row < grid.height; ++row) {
        const Vec3 start = grid.at(row, first).xyz;
        const Vec3 end = grid.at(row, first + 2).xyz;
        const Vec3 toMiddle = 0.25f * (start + 2 * grid.at(row, first + 1).xyz + end) - start;
        const Vec3 chord = Normalized(end - start);
        worstSquared = std::max(worstSquared, LengthSquared(toMiddle - Dot(toMiddle, chord) * chord));
    }
    return std::sqrt(worstSquared);
}

/// Makes two spans of one, by de Casteljau's construction.
void SplitSpan(PatchGrid& grid, int first) {
    InsertMidpointColumn(grid, first + 2);
    InsertMidpointColumn(grid, first + 1);
    for (int row = 0; row < grid.height; ++row) {
        grid.at(row, first + 2) = R_MidpointVert(grid.at(row, first + 1), grid.at(row, first + 3));
    }
    // The errors stay where they are, so a line that a second split moves along has error 0 and is always drawn.
    grid.columnLodError.resize(grid.width);
}

void SubdivideColumns(PatchGrid& grid, float tolerance) {
    for (int first = 0; first + 2 < grid.width;) {
        const float deviation = SpanDeviation(grid, first);
        const bool straight = deviation < STRAIGHT_DEVIATION;
        if (!straight && deviation > tolerance && grid.width + 2 <= GRID_SIZE_LIMIT) {
            grid.columnLodError[first + 2] = 1 / deviation;
            SplitSpan(grid, first);
        } else {
            grid.columnLodError[first + 1] = straight ? STRAIGHT_LOD_ERROR : 1 / deviation;
            first += 2;
        }
    }
}

/// Every second column holds control points, which lie off the curve.
void PutColumnsOnCurve(PatchGrid& grid) {
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 1; column + 1 < grid.width; column += 2) {
            mapDrawVert_t& control = grid.at(row, column);
            control = R_MidpointVert(R_MidpointVert(control, grid.at(row, column + 1)),
                                     R_MidpointVert(control, grid.at(row, column - 1)));
        }
    }
}

void RemoveStraightColumns(PatchGrid& grid) {
    for (int column = 1; column < grid.width - 1; ++column) {
        if (grid.columnLodError[column] != STRAIGHT_LOD_ERROR) continue;
        for (int row = grid.height - 1; row >= 0; --row) {
            grid.verts.erase(grid.verts.begin() + (row * grid.width + column));
        }
        grid.columnLodError.erase(grid.columnLodError.begin() + column);
        --grid.width;
    }
}

/// Transposing alone would turn the surface inside out.
void TurnOnItsSide(PatchGrid& grid) {
    R_TransposeGrid(grid);
    std::ranges::reverse(grid.columnLodError);
    for (int row = 0; row < grid.height; ++row) std::ranges::reverse(std::span(&grid.at(row, 0), grid.width));
}

}  // namespace

PatchGrid R_SubdividePatch(int columns, int rows, std::span<const mapDrawVert_t> points, float tolerance) {
    PatchGrid grid;
    grid.width = columns;
    grid.height = rows;
    grid.verts.assign(points.begin(), points.end());
    grid.columnLodError.resize(columns);
    grid.rowLodError.resize(rows);

    SubdivideColumns(grid, tolerance);
    R_TransposeGrid(grid);
    SubdivideColumns(grid, tolerance);
    PutColumnsOnCurve(grid);
    R_TransposeGrid(grid);
    PutColumnsOnCurve(grid);

    RemoveStraightColumns(grid);
    R_TransposeGrid(grid);
    RemoveStraightColumns(grid);
    R_TransposeGrid(grid);

    if (grid.width < grid.height) TurnOnItsSide(grid);
    return grid;
}
