/*
 * Gathers the map's patches as subdivided grids, and makes surfaces of them once all are known.
 * add is called for each patch and finish once after the last; until then a patch's surface has no
 * data from here. The grids and their surfaces are kept in two lists that match by index.
 */
#include "renderer/world/load/patches.h"

#include "renderer/services.h"
#include "renderer/variables.h"
#include "renderer/world/patch/stitch.h"
#include "renderer/world/patch/subdivide.h"

namespace {

/// Patches may share their control points, so a small file could otherwise ask for any amount of memory.
constexpr int64_t MAX_WORLD_GRID_VERTEXES = 1 << 21;

gridSurface_t* R_CreateGridSurface(const PatchGrid& grid) {
    gridSurface_t surface;
    surface.width = grid.width;
    surface.height = grid.height;
    // The grid's own arrays go away with the collection, so the surface gets copies on the hunk.
    surface.verts = R_HunkCopy(std::span(grid.verts));
    surface.columnLodError = R_HunkCopy(std::span(grid.columnLodError));
    surface.rowLodError = R_HunkCopy(std::span(grid.rowLodError));
    surface.gridBounds = GridBounds(grid);
    surface.gridCentre = Bounds_Center(surface.gridBounds);
    surface.gridRadius = Distance(surface.gridBounds.mins, surface.gridCentre);
    surface.groupCentre = grid.groupCentre;
    surface.groupRadius = grid.groupRadius;
    return R_HunkNew(surface);
}

}  // namespace

void PatchCollection::add(worldSurface_t& surface, const mapSurface_t& stored, std::span<const mapDrawVert_t> points) {
    PatchGrid grid = R_SubdividePatch(stored.patchColumns, stored.patchRows, points, r_subdivisions->value);
    // The two vectors are opposite corners of a box: (0, 0, 0) and (8, 0, 0) give the centre (4,
    // 0, 0) and a radius of 4.
    grid.groupCentre = 0.5f * (stored.vectorA + stored.vectorB);
    grid.groupRadius = Distance(stored.vectorA, grid.groupCentre);
    vertexCount_ += std::ssize(grid.verts);
    if (vertexCount_ > MAX_WORLD_GRID_VERTEXES) R_RaiseError(ERR_DROP, "R_LoadPatchSurface: too many patch vertexes");
    grids_.push_back(std::move(grid));
    surfaces_.push_back(&surface);
}

void PatchCollection::finish() {
    // Stitching may add points, so normals and hunk copies must wait until it is done.
    R_Print("stitched %d LoD cracks\n", R_StitchGrids(grids_));
    R_ShareGridLodErrors(grids_);
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        R_ComputeGridNormals(grids_[i]);
        surfaces_[i]->data = R_CreateGridSurface(grids_[i]);
    }
}
