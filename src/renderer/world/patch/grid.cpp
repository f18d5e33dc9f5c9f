/*
 * Edits and finishes a patch's grid of vertexes, which is stored row by row. Growth is written for
 * columns only, and rows reuse it by transposing the grid, working on it and transposing it back.
 * Normals come from an estimator that first finds out whether the grid closes on itself in either
 * direction, then averages the normals of the sectors around each vertex. As the row length is
 * part of every lookup, each edit builds a new vertex list with the old width and changes the
 * width afterwards.
 */
#include "renderer/world/patch/grid.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/number.h"

namespace {

/// Vertexes closer than this give no direction, and directions whose cross product is shorter give no normal.
constexpr float DEGENERATE_LENGTH = 0.001f;
constexpr float SEAM_DISTANCE_SQUARED = 1;
constexpr int NEIGHBOUR_SEARCH_STEPS = 3;

// The eight steps go round the vertex in order. normalAt crosses each direction with the next, so
// a different order would give sectors that overlap or face the wrong way.
struct GridStep {
    int columns;
    int rows;
};
constexpr std::array<GridStep, 8> AROUND = {{{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};

/// One direction of a grid. Where it wraps, its first and last lines are the same line.
struct GridAxis {
    int count;
    bool wraps;

    // Steps over the doubled line. With 5 wrapping lines, 0 and 4 coincide, so -1 becomes 3 and 5
    // becomes 1. The index is shifted once only, so with 3 lines -3 becomes -1 and yields nothing.
    std::optional<int> resolve(int index) const {
        if (wraps && index < 0) {
            index += count - 1;
        } else if (wraps && index >= count) {
            index -= count - 1;
        }
        return IsIndex(index, count) ? std::optional(index) : std::nullopt;
    }
};

bool OnSeam(const mapDrawVert_t& a, const mapDrawVert_t& b) {
    return LengthSquared(a.xyz - b.xyz) <= SEAM_DISTANCE_SQUARED;
}

class NormalEstimator {
public:
    explicit NormalEstimator(const PatchGrid& grid)
        : grid_(grid), columns_{grid.width, true}, rows_{grid.height, true} {
        // Starts out as wrapping, and a single row whose ends lie more than one unit apart is
        // enough to cancel it.
        for (int row = 0; row < grid.height; ++row) {
            columns_.wraps &= OnSeam(grid.at(row, 0), grid.at(row, grid.width - 1));
        }
        for (int column = 0; column < grid.width; ++column) {
            rows_.wraps &= OnSeam(grid.at(0, column), grid.at(grid.height - 1, column));
        }
    }

    Vec3 normalAt(int row, int column) const {
        std::array<Vec3, AROUND.size()> directions;
        std::ranges::transform(AROUND, directions.begin(), [&](GridStep step) { return towards(row, column, step); });

        Vec3 sum;
        for (std::size_t k = 0; k < directions.size(); ++k) {
            // A missing neighbour has a zero direction, so its cross products have no length and
            // are left out. Corner (0, 0) of an open grid has three neighbours and so averages two
            // sectors.
            Vec3 normal = Cross(directions[(k + 1) % directions.size()], directions[k]);
            if (Vec3_Normalize(normal) >= DEGENERATE_LENGTH) sum += normal;
        }
        return Normalized(sum);
    }

private:
    /// The unit vector to the nearest distinct vertex that way, or zero.
    Vec3 towards(int row, int column, GridStep step) const {
        for (int distance = 1; distance <= NEIGHBOUR_SEARCH_STEPS; ++distance) {
            const std::optional<int> otherRow = rows_.resolve(row + distance * step.rows);
            const std::optional<int> otherColumn = columns_.resolve(column + distance * step.columns);
            // Once a step leaves the grid, longer ones that way would too. A vertex that merely
            // coincides with this one is skipped, and the search goes on.
            if (!otherRow || !otherColumn) break;
            Vec3 direction = grid_.at(*otherRow, *otherColumn).xyz - grid_.at(row, column).xyz;
            if (Vec3_Normalize(direction) >= DEGENERATE_LENGTH) return direction;
        }
        return {};
    }

    const PatchGrid& grid_;
    GridAxis columns_;
    GridAxis rows_;
};

}  // namespace

mapDrawVert_t R_MidpointVert(const mapDrawVert_t& a, const mapDrawVert_t& b) {
    mapDrawVert_t middle{};
    middle.xyz = 0.5f * (a.xyz + b.xyz);
    for (std::size_t axis = 0; axis < 2; ++axis) {
        middle.st[axis] = 0.5f * (a.st[axis] + b.st[axis]);
        middle.lightmap[axis] = 0.5f * (a.lightmap[axis] + b.lightmap[axis]);
    }
    for (std::size_t channel = 0; channel < 4; ++channel) {
        // The sum is computed as an int, so it cannot overflow a byte; halves are rounded down,
        // and 255 with 254 gives 254.
        middle.color[channel] = static_cast<uint8_t>((a.color[channel] + b.color[channel]) / 2);
    }
    return middle;
}

void R_TransposeGrid(PatchGrid& grid) {
    std::vector<mapDrawVert_t> verts;
    verts.reserve(grid.verts.size());
    for (int column = 0; column < grid.width; ++column) {
        for (int row = 0; row < grid.height; ++row) verts.push_back(grid.at(row, column));
    }
    // Vertex (row, column) moves to (column, row). The width may change only now, because the
    // loops above read with the old one.
    grid.verts = std::move(verts);
    std::swap(grid.width, grid.height);
    std::swap(grid.columnLodError, grid.rowLodError);
}

// `column` must be from 1 to width - 1, as each new vertex needs a neighbour on both sides. With
// column 1, a row a b c becomes a m b c.
void InsertMidpointColumn(PatchGrid& grid, int column) {
    std::vector<mapDrawVert_t> verts;
    verts.reserve(grid.verts.size() + grid.height);
    for (int row = 0; row < grid.height; ++row) {
        for (int old = 0; old < grid.width; ++old) {
            if (old == column) verts.push_back(R_MidpointVert(grid.at(row, old - 1), grid.at(row, old)));
            verts.push_back(grid.at(row, old));
        }
    }
    grid.verts = std::move(verts);
    ++grid.width;
}

void R_GridAddColumn(PatchGrid& grid, int column, int row, Vec3 point, float error) {
    InsertMidpointColumn(grid, column);
    grid.at(row, column).xyz = point;
    // Inserted at the same index as the column, so that the errors of the columns behind it move
    // along with them.
    grid.columnLodError.insert(grid.columnLodError.begin() + column, error);
}

void R_GridAddRow(PatchGrid& grid, int row, int column, Vec3 point, float error) {
    R_TransposeGrid(grid);
    // In the transposed grid the row is a column and the error tables have changed places, so the
    // error ends up in `rowLodError`.
    R_GridAddColumn(grid, /*column=*/row, /*row=*/column, point, error);
    R_TransposeGrid(grid);
}

void R_ComputeGridNormals(PatchGrid& grid) {
    const NormalEstimator estimator(grid);
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            // Normals can be written while the estimator still refers to the grid, because it
            // reads positions only.
            grid.at(row, column).normal = estimator.normalAt(row, column);
        }
    }
}

Bounds GridBounds(const PatchGrid& grid) {
    Bounds bounds = Bounds_Reset();
    for (const mapDrawVert_t& vert : grid.verts) Bounds_Include(bounds, vert.xyz);
    return bounds;
}
