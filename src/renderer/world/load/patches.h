// The world's patches on their way from control points to finished grids.
#pragma once

#include <vector>

#include "renderer/world/patch/grid.h"
#include "renderer/world/world.h"

/// Holds the grids until all are known, since each may still grow to fit its neighbours.
class PatchCollection {
public:
    /// `points` are the surface's control points, whose counts have been checked.
    void add(worldSurface_t& surface, const mapSurface_t& stored, std::span<const mapDrawVert_t> points);

    /// Stitches the grids, moves them to the hunk and hands them to their surfaces.
    void finish();

private:
    std::vector<PatchGrid> grids_;
    std::vector<worldSurface_t*> surfaces_;
    int64_t vertexCount_ = 0;
};
