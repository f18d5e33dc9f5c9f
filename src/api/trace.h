// Traces through the map as modules see them, and the flags that brushes and surfaces carry.
#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"

/// 0 is the world, small numbers are the map's inline models.
using cmHandle_t = int32_t;
constexpr cmHandle_t CMH_WORLD = 0;
constexpr cmHandle_t CMH_CAPSULE = 254;
constexpr cmHandle_t CMH_BOX = 255;

struct traceResult_t {
    int32_t allSolid;    // The whole move lies in solid.
    int32_t startSolid;  // Its start does.
    float moveFraction;  // 1 when nothing was hit.
    Vec3 endPos;
    cmPlane_t hitPlane;
    int32_t hitSurfaceFlags;
    int32_t hitContents;
    int32_t hitEntity;  // Filled in by the server.
};
static_assert(sizeof(traceResult_t) == 56 && offsetof(traceResult_t, hitPlane) == 24);

/// The renderer's callback that draws one convex polygon for debugging, in the colour of that number.
using DebugPolygonDrawer = void (*)(int color, std::span<const Vec3> points);

/// What a volume holds.
constexpr int32_t CFLAG_SOLID = 0x1;
constexpr int32_t CFLAG_LAVA = 0x8;
constexpr int32_t CFLAG_SLIME = 0x10;
constexpr int32_t CFLAG_WATER = 0x20;
constexpr int32_t CFLAG_FOG = 0x40;
constexpr int32_t CFLAG_AREAPORTAL = 0x8000;
constexpr int32_t CFLAG_PLAYERCLIP = 0x10000;
constexpr int32_t CFLAG_MONSTERCLIP = 0x20000;
constexpr int32_t CFLAG_CLUSTERPORTAL = 0x100000;
constexpr int32_t CFLAG_DONOTENTER = 0x200000;
constexpr int32_t CFLAG_ORIGIN = 0x1000000;
constexpr int32_t CFLAG_ENTITYBOX = 0x2000000;
constexpr int32_t CFLAG_DETAIL = 0x8000000;
constexpr int32_t CFLAG_STRUCTURAL = 0x10000000;
constexpr int32_t CFLAG_TRANS = 0x20000000;
constexpr int32_t CFLAG_NODROP = static_cast<int32_t>(0x80000000);
constexpr int32_t CFLAG_ANY = -1;

/// What a surface is like.
constexpr int32_t SFLAG_NODAMAGE = 0x1;
constexpr int32_t SFLAG_SLICK = 0x2;
constexpr int32_t SFLAG_SKY = 0x4;
constexpr int32_t SFLAG_LADDER = 0x8;
constexpr int32_t SFLAG_NOIMPACT = 0x10;
constexpr int32_t SFLAG_NOMARKS = 0x20;
constexpr int32_t SFLAG_FLESH = 0x40;
constexpr int32_t SFLAG_NODRAW = 0x80;
constexpr int32_t SFLAG_HINT = 0x100;
constexpr int32_t SFLAG_NOLIGHTMAP = 0x400;
constexpr int32_t SFLAG_POINTLIGHT = 0x800;
constexpr int32_t SFLAG_METALSTEPS = 0x1000;
constexpr int32_t SFLAG_NOSTEPS = 0x2000;
constexpr int32_t SFLAG_NONSOLID = 0x4000;
constexpr int32_t SFLAG_LIGHTFILTER = 0x8000;
constexpr int32_t SFLAG_ALPHASHADOW = 0x10000;
constexpr int32_t SFLAG_NODLIGHT = 0x20000;
constexpr int32_t SFLAG_DUST = 0x40000;
