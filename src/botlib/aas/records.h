// The records of a map's navigation data, laid out alike in its file and in memory.
//
// Space is cut into convex areas that hold the player's origin. Reachabilities lead from one area to another, and
// portal areas divide the rest into clusters. Number 0 of an edge, face, area, reachability, node, portal or cluster
// stands for none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "api/botlib_navigation.h"
#include "botlib/aas/travel.h"

constexpr int32_t AREACONT_WATER = 0x1;
constexpr int32_t AREACONT_LAVA = 0x2;
constexpr int32_t AREACONT_SLIME = 0x4;
constexpr int32_t AREACONT_CLUSTERPORTAL = 0x8;
constexpr int32_t AREACONT_ROUTEPORTAL = 0x20;
constexpr int32_t AREACONT_TELEPORTER = 0x40;
constexpr int32_t AREACONT_JUMPPAD = 0x80;
constexpr int32_t AREACONT_DONOTENTER = 0x100;  // Routes avoid it unless they start or end in such an area.
constexpr int32_t AREACONT_VIEWPORTAL = 0x200;
constexpr int32_t AREACONT_NOTTEAM1 = 0x800;
constexpr int32_t AREACONT_NOTTEAM2 = 0x1000;

constexpr int32_t AREAFLAG_GROUNDED = 0x1;
constexpr int32_t AREAFLAG_LADDER = 0x2;
constexpr int32_t AREAFLAG_LIQUID = 0x4;
constexpr int32_t AREAFLAG_DISABLED = 0x8;  // Routes never enter it.
constexpr int32_t AREAFLAG_BRIDGE = 0x10;
constexpr int32_t AREAFLAG_WEAPONJUMP = 0x2000;

constexpr int32_t FACEFLAG_SOLID = 0x1;
constexpr int32_t FACEFLAG_LADDER = 0x2;
constexpr int32_t FACEFLAG_GROUND = 0x4;

/// A player box that the areas were made for.
struct aas_bbox_t {
    int32_t presenceType;
    int32_t flags;
    Bounds box;
};
static_assert(sizeof(aas_bbox_t) == 32);

/// Planes n and n ^ 1 are one plane facing opposite ways.
struct aas_plane_t {
    Vec3 normal;
    float distance;
    int32_t axisType;

    /// Positive in front.
    constexpr float distanceTo(Vec3 point) const { return Dot(normal, point) - distance; }
};
static_assert(sizeof(aas_plane_t) == 20);

struct aas_edge_t {
    std::array<int32_t, 2> vertexes;
};

struct aas_face_t {
    int32_t plane;  // It faces into the front area.
    int32_t flags;
    int32_t edgeCount;
    int32_t firstEdge;  // In the edge index.
    int32_t frontArea;
    int32_t backArea;

    /// The area across the face; 0 for solid.
    constexpr int otherArea(int area) const { return frontArea == area ? backArea : frontArea; }
};
static_assert(sizeof(aas_face_t) == 24);

struct aas_area_t {
    int32_t number;
    int32_t faceCount;
    int32_t firstFace;  // In the face index.
    Bounds bounds;
    Vec3 center;
};
static_assert(sizeof(aas_area_t) == 48 && offsetof(aas_area_t, center) == 36);

struct aas_area_settings_t {
    int32_t contents;
    int32_t flags;
    int32_t presenceType;
    int32_t cluster;  // For a portal area, minus its portal's number.
    int32_t numberInCluster;
    int32_t reachCount;
    int32_t firstReach;
};
static_assert(sizeof(aas_area_settings_t) == 28);

/// One way to get from an area into another.
struct aas_reachability_t {
    int32_t area;  // The one reached.
    int32_t face;  // Signed, like the edge. Some travel types keep other data in both: see `hasFaceAndEdge`.
    int32_t edge;
    Vec3 start;
    Vec3 end;
    int32_t travelType;   // A `travelType_t` and the `TT_NOTTEAM` bits.
    uint16_t travelTime;  // Hundredths of a second.
    uint16_t padding;

    constexpr travelType_t type() const { return static_cast<travelType_t>(travelType & TT_MASK); }
    constexpr bool hasFaceAndEdge() const {
        return type() != TT_ELEVATOR && type() != TT_JUMPPAD && type() != TT_FUNCBOB;
    }
};
static_assert(sizeof(aas_reachability_t) == 44 && offsetof(aas_reachability_t, travelTime) == 40);

/// A child above 0 is a node, one below 0 is minus an area's number, and 0 is solid.
struct aas_node_t {
    int32_t plane;
    int32_t front;
    int32_t back;
};
static_assert(sizeof(aas_node_t) == 12);

constexpr int AAS_ROOT_NODE = 1;

/// A walk through the tree gives up, with an error, rather than keep more of its branches waiting.
constexpr int AAS_MAX_OPEN_BRANCHES = 127;

struct aas_portal_t {
    int32_t area;
    int32_t frontCluster;
    int32_t backCluster;
    int32_t numberInFront;  // The area's number inside the front cluster.
    int32_t numberInBack;
};
static_assert(sizeof(aas_portal_t) == 20);

struct aas_cluster_t {
    int32_t areaCount;
    int32_t reachAreaCount;  // Those with reachabilities, which come first in the cluster's numbering.
    int32_t portalCount;
    int32_t firstPortal;  // In the portal index.
};
static_assert(sizeof(aas_cluster_t) == 16);
