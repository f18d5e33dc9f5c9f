// The loaded map. The loader has checked every number in it, so that traces can trust them all.
// Outside this folder it is only read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "api/cvar.h"
#include "api/map_file.h"
#include "api/trace.h"
#include "base/bytes.h"

constexpr int MAX_SUBMODELS = 256;

struct patchFacets_t;

using cmShader_t = mapShader_t;

struct cmNode_t {
    const cmPlane_t* plane;
    std::array<int32_t, 2> children;  // As in the file.

    /// Positive in front of the plane.
    float distanceTo(Vec3 point) const {
        return plane->axisType < PLANE_NON_AXIAL ? point[plane->axisType] - plane->distance : plane->distanceTo(point);
    }
};

struct cmBrushSide_t {
    const cmPlane_t* plane;
    int32_t surfaceFlags;
    int32_t shaderNum;
};

/// A convex solid: what lies behind all of its sides.
struct cmBrush_t {
    int32_t shaderNum = 0;
    int32_t contents = 0;
    Bounds bounds;
    std::span<const cmBrushSide_t> sides;  // The first `MAP_AXIAL_SIDES` are those of the bounds.
    uint64_t visitStamp = 0;
};

struct cmPatch_t {
    uint64_t visitStamp;
    int32_t surfaceFlags;
    int32_t contents;
    const patchFacets_t* collide;
};

struct cmLeaf_t {
    int32_t cluster = 0;
    int32_t area = 0;
    std::span<cmBrush_t* const> brushes;
    std::span<cmPatch_t* const> surfaces;  // Null for those that are no patches.
};

struct cmModel_t {
    Bounds bounds;
    cmLeaf_t leaf;  // All that it is made of. The world's is empty: it has the tree.
};

struct cmArea_t {
    int32_t floodNum;  // Linked areas have the same.
    uint32_t floodStamp;
};

/// The arrays lie in the hunk.
struct CollisionMap {
    GamePath name;  // Set only when the server loaded the map.
    std::span<cmShader_t> shaders;
    std::span<cmBrushSide_t> brushSides;
    std::span<cmPlane_t> planes;
    std::span<cmNode_t> nodes;
    std::span<cmLeaf_t> leafs;
    std::span<cmModel_t> subModels;
    std::span<cmBrush_t> brushes;

    int32_t numClusters = 0;
    int32_t visRowBytes = 0;
    Bytes visibility;
    bool hasVisibility = false;

    std::string_view entityText = "";

    std::span<cmArea_t> areas;
    std::span<int32_t> portalCounts;  // For each pair of areas, how many references hold their portal open.

    std::span<cmPatch_t*> surfaces;  // Null for those that are no patches.
    uint32_t floodStamp = 0;
    int32_t checksum = 0;

    /// Raised by every query that must look only once at a brush or patch that several leafs list.
    uint64_t visitStamp = 0;

    bool isLoaded() const { return !nodes.empty(); }
    int32_t numModels() const { return static_cast<int32_t>(subModels.size()); }
    int32_t numAreas() const { return static_cast<int32_t>(areas.size()); }

    /// Whether the current query meets this brush or patch for the first time.
    bool isFirstVisit(auto& solid) const { return std::exchange(solid.visitStamp, visitStamp) != visitStamp; }
};
inline CollisionMap cm;

/// Registered by each load, and null while there is no map.
struct CollisionVariables {
    cvar_t* noAreas = nullptr;
    cvar_t* noCurves = nullptr;
    cvar_t* playerCurveClip = nullptr;
};
inline CollisionVariables cmVars;

/// The map's models come first, even where their numbers are those of the temporary box and capsule.
/// A bad handle is a drop error.
const cmModel_t& CM_ClipHandleToModel(cmHandle_t handle);
