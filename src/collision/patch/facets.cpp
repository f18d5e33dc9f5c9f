/*
 * Turns the control points of a curved patch into flat facets that traces can test. The points are
 * refined into a grid, each cell of the grid yields one or two facets, and the borders of a facet
 * come from the planes of its neighbours where possible. Facets and planes gather in buffers
 * shared by all patches and are copied to the hunk at the end. Only one patch can therefore be
 * built at a time.
 */
#include "collision/patch/facets.h"

#include <algorithm>
#include <initializer_list>

#include "base/number.h"
#include "collision/patch/borders.h"
#include "collision/patch/debug.h"
#include "collision/patch/grid.h"
#include "collision/patch/planes.h"
#include "core/error.h"
#include "core/hunk.h"

namespace {

constexpr int32_t MAX_FACETS = 1024;

/// How far above an edge the third point of its upright plane is taken.
constexpr float EDGE_PLANE_HEIGHT = 4;

constexpr float PATCH_BOUNDS_MARGIN = 1;

// Scratch space for the patch being built. The entries from `numFacets` on are left over from
// earlier patches or were never used.
std::array<patchFacet_t, MAX_FACETS> facets;
int32_t numFacets = 0;

/// A cell is cut from its top left to its bottom right corner. The upper triangle has the top and the right edge.
enum Triangle { UPPER, LOWER };
using CellPlanes = std::array<int32_t, 2>;

/// Turns the cells of a grid into facets.
class FacetBuilder {
public:
    // A grid 9 points wide has 8 columns of cells. The grid is kept by reference and must outlive
    // the builder.
    explicit FacetBuilder(const patchGrid_t& grid) : grid_(grid), columns_(grid.width - 1), rows_(grid.height - 1) {}

    // Takes two passes, because the borders of a cell need the planes of the cells after it as
    // well as those before it.
    void build() {
        for (int i = 0; i < columns_; ++i) {
            for (int j = 0; j < rows_; ++j) {
                const auto [topLeft, topRight, bottomRight, bottomLeft] = corners(i, j);
                planes_[i][j] = {CM_PlaneFromTriangle(topLeft, topRight, bottomRight),
                                 CM_PlaneFromTriangle(bottomRight, bottomLeft, topLeft)};
            }
        }
        for (int i = 0; i < columns_; ++i) {
            for (int j = 0; j < rows_; ++j) buildCell(i, j);
        }
    }

private:
    /// Clockwise from the top left.
    std::array<Vec3, 4> corners(int i, int j) const {
        const auto& points = grid_.points;
        return {points[i][j], points[i + 1][j], points[i + 1][j + 1], points[i][j + 1]};
    }

    /// Of a cell that may lie just beyond the grid's rim.
    int32_t neighbourPlane(int i, int j, Triangle triangle) const {
        if (!IsIndex(i, columns_) && !grid_.wrapWidth) return NO_PLANE;
        if (!IsIndex(j, rows_) && !grid_.wrapHeight) return NO_PLANE;
        // In a grid that wraps, the rims meet: with 8 columns, column -1 becomes 7 and column 8
        // becomes 0. The count is added first because the remainder of a negative number would be
        // negative.
        return planes_[(i + columns_) % columns_][(j + rows_) % rows_][triangle];
    }

    /// The plane that stands upright on the triangle along the edge from `a` to `b`; `foot` is one of the two.
    static int32_t EdgePlane(const CellPlanes& cell, Triangle triangle, Vec3 a, Vec3 b, Vec3 foot) {
        // A triangle without area has no plane of its own, so it borrows the normal of the cell's
        // other triangle.
        const int32_t surface = cell[triangle] != NO_PLANE ? cell[triangle] : cell[1 - triangle];
        if (surface == NO_PLANE) {
            Com_Print("WARNING: CM_GridPlane unresolvable\n");
            return NO_PLANE;
        }
        // The third point lies off the surface along its normal, which makes the plane upright.
        // Which way it faces does not matter yet, as `CM_SetBorderInward` settles that from the
        // corners.
        return CM_PlaneFromTriangle(a, b, foot + EDGE_PLANE_HEIGHT * CM_PatchPlanes()[surface].normal);
    }

    /// A neighbour's own surface makes the tightest border, unless it is missing or runs on in the same plane.
    static int32_t BorderPlane(const CellPlanes& cell, Triangle triangle, int32_t neighbour, Vec3 a, Vec3 b,
                               Vec3 foot) {
        // Equal numbers mean that both triangles lie in one plane, and a facet's own surface
        // cannot bound it at the side.
        return neighbour != NO_PLANE && neighbour != cell[triangle] ? neighbour : EdgePlane(cell, triangle, a, b, foot);
    }

    void buildCell(int i, int j) const {
        const CellPlanes& cell = planes_[i][j];
        const std::array<Vec3, 4> quad = corners(i, j);
        const auto [topLeft, topRight, bottomRight, bottomLeft] = quad;
        // Across an edge lies the neighbour's opposite triangle: the cell above touches this one
        // with its lower triangle, the cell to the right with its lower one too.
        const int32_t top = BorderPlane(cell, UPPER, neighbourPlane(i, j - 1, LOWER), topLeft, topRight, topLeft);
        const int32_t bottom =
            BorderPlane(cell, LOWER, neighbourPlane(i, j + 1, UPPER), bottomRight, bottomLeft, bottomLeft);
        const int32_t left = BorderPlane(cell, LOWER, neighbourPlane(i - 1, j, UPPER), bottomLeft, topLeft, topLeft);
        const int32_t right =
            BorderPlane(cell, UPPER, neighbourPlane(i + 1, j, LOWER), topRight, bottomRight, topRight);

        // Both triangles lie in one plane, so a single facet with four edges covers the cell. If
        // both are `NO_PLANE`, the cell has no area and yields nothing.
        if (cell[UPPER] == cell[LOWER]) {
            if (cell[UPPER] != NO_PLANE) AddFacet(cell[UPPER], {top, right, bottom, left}, quad, quad);
            return;
        }
        // One of the two triangles may still lack a plane. `CM_FacetIsValid` then refuses its
        // facet, while the other one is kept.
        AddFacet(cell[UPPER], {top, right, DiagonalPlane(cell, UPPER, bottom, bottomRight, topLeft)},
                 std::array{topLeft, topRight, bottomRight}, quad);
        AddFacet(cell[LOWER], {bottom, left, DiagonalPlane(cell, LOWER, top, topLeft, bottomRight)},
                 std::array{bottomRight, bottomLeft, topLeft}, quad);
    }

    /// Where the cell's other triangle has no area, its far border has come to lie on the diagonal.
    static int32_t DiagonalPlane(const CellPlanes& cell, Triangle triangle, int32_t farBorder, Vec3 a, Vec3 b) {
        // The two triangles meet at the diagonal, so each is bounded there by the plane of the
        // other.
        if (cell[1 - triangle] != NO_PLANE) return cell[1 - triangle];
        return farBorder != NO_PLANE ? farBorder : EdgePlane(cell, triangle, a, b, a);
    }

    static void AddFacet(int32_t surfacePlane, std::initializer_list<int32_t> borderPlanes,
                         std::span<const Vec3> facetCorners, const std::array<Vec3, 4>& cellCorners) {
        // Tested before the facet is known to be valid, so with a full buffer even a facet that
        // would be refused raises the error.
        if (numFacets == MAX_FACETS) Com_RaiseError(ERR_DROP, "MAX_FACETS");
        patchFacet_t facet{.surfacePlane = surfacePlane};
        for (const int32_t plane : borderPlanes) facet.addBorder({.plane = plane});
        // Counted before the bevels are added, so it covers only the 3 or 4 true edges.
        facet.numEdges = facet.numBorders;
        // A mixed border is only noted for the debug drawing. The facet still goes on to the
        // validity test.
        if (!CM_SetBorderInward(facet, facetCorners)) CM_NoteMixedCell(cellCorners);
        if (!CM_FacetIsValid(facet)) return;
        CM_AddFacetBevels(facet);
        facets[numFacets++] = facet;
    }

    const patchGrid_t& grid_;
    int columns_;
    int rows_;
    std::array<std::array<CellPlanes, MAX_GRID_SIZE - 1>, MAX_GRID_SIZE - 1> planes_;
};

// Runs before the grid is refined. The product is 64 bits wide, so it cannot wrap and let too few
// points through.
void CheckSizes(int32_t width, int32_t height, std::span<const Vec3> points) {
    if (width <= 2 || height <= 2 || std::ssize(points) < int64_t{width} * height) {
        Com_RaiseError(ERR_DROP, "CM_GeneratePatchFacets: bad parameters: (%i, %i, %p)", width, height, points.data());
    }
    // Quadratic pieces span 3 points and share their end points, so a row of them has 3, 5, 7 or
    // another odd number of points.
    if (width % 2 == 0 || height % 2 == 0) {
        Com_RaiseError(ERR_DROP, "CM_GeneratePatchFacets: even sizes are invalid for quadratic meshes");
    }
    if (width > MAX_GRID_SIZE || height > MAX_GRID_SIZE) {
        Com_RaiseError(ERR_DROP, "CM_GeneratePatchFacets: source is > MAX_GRID_SIZE");
    }
}

// The grid's storage has a fixed size, so only the columns and rows in use are looked at.
Bounds BoundsOfGrid(const patchGrid_t& grid) {
    Bounds bounds = Bounds_Reset();
    for (const patchGrid_t::Column& column : std::span(grid.points).first(grid.width)) {
        for (const Vec3 point : std::span(column).first(grid.height)) Bounds_Include(bounds, point);
    }
    return bounds;
}

template <typename T>
std::span<const T> CopyToHunk(std::span<const T> records) {
    const std::span<T> copy = Hunk_NewArray<T>(std::ssize(records), HUNK_HIGH);
    std::ranges::copy(records, copy.begin());
    return copy;
}

}  // namespace

const patchFacets_t& CM_GeneratePatchFacets(int32_t width, int32_t height, std::span<const Vec3> points) {
    CheckSizes(width, height, points);
    patchGrid_t grid;
    CM_RefinePatchGrid(grid, width, height, points);

    // Planes and facets must start empty together, because the facets hold numbers into this
    // patch's own plane list.
    CM_ClearPatchPlanes();
    numFacets = 0;
    FacetBuilder(grid).build();

    patchFacets_t& patch = Hunk_NewArray<patchFacets_t>(1, HUNK_HIGH).front();
    patch.bounds = Bounds_Widened(BoundsOfGrid(grid), PATCH_BOUNDS_MARGIN);
    // Copied only after the build, since adding facets and bevels still adds planes.
    patch.planes = CopyToHunk(CM_PatchPlanes());
    patch.facets = CopyToHunk<patchFacet_t>(std::span(facets).first(numFacets));
    return patch;
}
