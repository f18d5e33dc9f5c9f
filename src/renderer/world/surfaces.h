// The geometry of the world's surfaces. Every index has been checked against its surface's vertexes.
#pragma once

#include <cstdint>
#include <span>

#include "api/map_file.h"
#include "base/geometry.h"
#include "renderer/scene/surface.h"

constexpr int MAX_FACE_POINTS = 64;

/// A grid has at most this many columns, and as many rows.
constexpr int GRID_SIZE_LIMIT = 65;

/// What faces, triangle soups and grids have in common.
struct WorldMesh : Surface {
    std::span<mapDrawVert_t> verts;
    uint32_t dlightBits = 0;  // The classic dynamic lights that touch it in the view last built.
    int worldBufferItem = 0;  // 0 when it is not in the world vertex buffer.
};

/// Flat. Its vertexes carry the plane's normal or, where the map gave none, normals made for dynamic lights.
struct faceSurface_t : SurfaceOfType<SURFTYPE_FACE, WorldMesh> {
    cmPlane_t plane;
    std::span<uint32_t> indexes;  // Three a triangle.
};

struct triSurface_t : SurfaceOfType<SURFTYPE_TRIANGLES, WorldMesh> {
    Bounds bounds;
    std::span<uint32_t> indexes;
};

/// A subdivided patch, whose vertexes run row by row.
struct gridSurface_t : SurfaceOfType<SURFTYPE_GRID, WorldMesh> {
    int width = 0;
    int height = 0;
    Bounds gridBounds;
    Vec3 gridCentre;
    float gridRadius = 0;

    /// The patches of one group lose detail together, by their distance from this sphere.
    Vec3 groupCentre;
    float groupRadius = 0;

    /// The inverse of how far the surface moves when a column or row is left out; 0 at the edges.
    std::span<float> columnLodError;
    std::span<float> rowLodError;

    int worldBufferIndexes = 0;
    int worldBufferVertexes = 0;

    const mapDrawVert_t& at(int row, int column) const { return verts[row * width + column]; }
};

struct flareSurface_t : SurfaceOfType<SURFTYPE_FLARE> {
    Vec3 origin;
    Vec3 normal;
    Vec3 color;
};

inline bool IsWorldMesh(const Surface& surface) {
    return surface.type == SURFTYPE_FACE || surface.type == SURFTYPE_GRID || surface.type == SURFTYPE_TRIANGLES;
}

/// Null for a surface that is not a face, a triangle soup or a grid.
inline WorldMesh* AsWorldMesh(Surface& surface) {
    return IsWorldMesh(surface) ? static_cast<WorldMesh*>(&surface) : nullptr;
}
inline const WorldMesh* AsWorldMesh(const Surface& surface) {
    return IsWorldMesh(surface) ? static_cast<const WorldMesh*>(&surface) : nullptr;
}
