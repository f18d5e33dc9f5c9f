// The layout of a ".bsp" map file, which the collision model and the renderer each read for themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/geometry.h"
#include "base/path.h"

constexpr int32_t MAP_VERSION = 48;

/// Snapshots carry one bit for each area.
constexpr int MAX_MAP_AREAS = 256;

/// The side of a lightmap page, in texels of three bytes.
constexpr int MAP_LIGHTMAP_SIZE = 128;

/// Every brush begins with its bounding sides, in the order -x, +x, -y, +y, -z, +z.
constexpr int MAP_AXIAL_SIDES = 6;

enum MapLumpId : int32_t {
    LUMP_DRAWVERTS,     // mapDrawVert_t
    LUMP_ENTITIES,      // Text, which need not be terminated.
    LUMP_SURFACES,      // mapSurface_t
    LUMP_LEAFS,         // mapLeaf_t
    LUMP_LIGHTGRID,     // mapLightGridPoint_t, x running fastest, then y.
    LUMP_MODELS,        // mapModel_t; the first is the world.
    LUMP_BRUSHSIDES,    // mapBrushSide_t
    LUMP_SHADERS,       // mapShader_t
    LUMP_BRUSHES,       // mapBrush_t
    LUMP_VISIBILITY,    // mapVisibilityHeader_t and a row of bits for each cluster; or nothing.
    LUMP_LIGHTMAPS,     // Pages of RGB texels.
    LUMP_FOGS,          // mapFog_t
    LUMP_DRAWINDEXES,   // int32_t, counted from the surface's first vertex.
    LUMP_PLANES,        // mapPlane_t
    LUMP_NODES,         // mapNode_t; the first is the root.
    LUMP_LEAFSURFACES,  // int32_t surface numbers.
    LUMP_LEAFBRUSHES,   // int32_t brush numbers.
    MAP_LUMP_COUNT,
};

struct mapLump_t {
    int32_t offset;  // From the start of the file.
    int32_t length;  // In bytes.
};

struct mapHeader_t {
    int32_t ident;  // Not examined.
    int32_t version;
    std::array<mapLump_t, MAP_LUMP_COUNT> lumps;
};
static_assert(sizeof(mapHeader_t) == 144);

struct mapShader_t {
    GamePath name;
    int32_t surfaceFlags;
    int32_t contentFlags;
};
static_assert(sizeof(mapShader_t) == 72);

struct mapPlane_t {
    Vec3 normal;
    float dist;
};
static_assert(sizeof(mapPlane_t) == 16);

/// A point in whole units.
using MapCorner = std::array<int32_t, 3>;

struct mapNode_t {
    int32_t planeNum;
    std::array<int32_t, 2> children;  // Front and back: a node's number, or a negative one for `Map_LeafOfChild`.
    MapCorner mins;
    MapCorner maxs;
};
static_assert(sizeof(mapNode_t) == 36);

/// The leaf that a node's negative child stands for.
constexpr int32_t Map_LeafOfChild(int32_t child) { return -1 - child; }

struct mapLeaf_t {
    int32_t cluster;  // Negative inside solid.
    int32_t area;     // Likewise.
    MapCorner mins;
    MapCorner maxs;
    int32_t firstMarkIndex;  // Into `LUMP_LEAFSURFACES`.
    int32_t numMarkIndexes;
    int32_t firstLeafBrush;  // Into `LUMP_LEAFBRUSHES`.
    int32_t numLeafBrushes;
};
static_assert(sizeof(mapLeaf_t) == 48 && offsetof(mapLeaf_t, firstMarkIndex) == 32);

/// The box of a node or a leaf.
template <typename Record>
constexpr Bounds Map_BoundsOf(const Record& record) {
    Bounds box;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.mins[axis] = static_cast<float>(record.mins[axis]);
        box.maxs[axis] = static_cast<float>(record.maxs[axis]);
    }
    return box;
}

struct mapModel_t {
    Vec3 mins;
    Vec3 maxs;
    int32_t firstSurface;
    int32_t numSurfaces;
    int32_t firstBrush;
    int32_t numBrushes;
};
static_assert(sizeof(mapModel_t) == 40);

struct mapBrush_t {
    int32_t firstSide;
    int32_t numSides;
    int32_t shaderNum;
};
static_assert(sizeof(mapBrush_t) == 12);

struct mapBrushSide_t {
    int32_t planeNum;
    int32_t shaderNum;
};
static_assert(sizeof(mapBrushSide_t) == 8);

struct mapFog_t {
    GamePath shader;
    int32_t brushNum;
    int32_t visibleSide;  // Counted from the brush's first side; -1 for none.
};
static_assert(sizeof(mapFog_t) == 72);

/// A file may hold other values.
enum MapSurfaceKind : int32_t { MST_PLANAR = 1, MST_PATCH, MST_TRIANGLE_SOUP, MST_FLARE };

struct mapSurface_t {
    int32_t shaderNum;
    int32_t fogNum;  // -1 for none.
    MapSurfaceKind surfaceKind;
    int32_t firstVert;
    int32_t numVerts;
    int32_t firstIndex;
    int32_t numIndexes;
    int32_t lightmapNumber;               // Negative for none.
    std::array<int32_t, 4> lightmapRect;  // x, y, width and height.
    Vec3 origin;                          // Of a flare.
    Vec3 vectorA;                         // A patch's lower bounds for its level of detail; a flare's colour.
    Vec3 vectorB;                         // A patch's upper bounds.
    Vec3 vectorC;                         // The normal of a planar face or a flare.
    int32_t patchColumns;
    int32_t patchRows;
};
static_assert(sizeof(mapSurface_t) == 104 && offsetof(mapSurface_t, origin) == 48);

struct mapDrawVert_t {
    Vec3 xyz;
    std::array<float, 2> st;
    std::array<float, 2> lightmap;
    Vec3 normal;
    std::array<uint8_t, 4> color;
};
static_assert(sizeof(mapDrawVert_t) == 44 && offsetof(mapDrawVert_t, normal) == 28);

struct mapLightGridPoint_t {
    std::array<uint8_t, 3> ambient;
    std::array<uint8_t, 3> directed;
    std::array<uint8_t, 2> direction;  // Two angles.
};
static_assert(sizeof(mapLightGridPoint_t) == 8);

/// Bit c of row r is set when cluster c may be seen from cluster r.
struct mapVisibilityHeader_t {
    int32_t numClusters;
    int32_t clusterRowBytes;
};
static_assert(sizeof(mapVisibilityHeader_t) == 8);
