// A patch's grid of vertexes while the map loads, when it can still grow and shrink.
#pragma once

#include <vector>

#include "renderer/world/surfaces.h"

/// Whatever is done to columns is done to rows by transposing the grid first.
struct PatchGrid {
    int width = 0;
    int height = 0;
    std::vector<mapDrawVert_t> verts;  // Row by row.
    std::vector<float> columnLodError;
    std::vector<float> rowLodError;
    Vec3 groupCentre;
    float groupRadius = 0;

    mapDrawVert_t& at(int row, int column) { return verts[row * width + column]; }
    const mapDrawVert_t& at(int row, int column) const { return verts[row * width + column]; }
};

/// Halfway in position, both coordinates and colour. It has no normal.
mapDrawVert_t R_MidpointVert(const mapDrawVert_t& a, const mapDrawVert_t& b);

void R_TransposeGrid(PatchGrid& grid);

/// Inserts the midpoints of `column` - 1 and `column` between the two. The error tables are the caller's concern.
void InsertMidpointColumn(PatchGrid& grid, int column);

/// Inserts such a column with its error, and moves its vertex in `row` to `point`.
void R_GridAddColumn(PatchGrid& grid, int column, int row, Vec3 point, float error);
void R_GridAddRow(PatchGrid& grid, int row, int column, Vec3 point, float error);

/// From each vertex's eight neighbours, across the seam where the grid closes on itself.
void R_ComputeGridNormals(PatchGrid& grid);

Bounds GridBounds(const PatchGrid& grid);
