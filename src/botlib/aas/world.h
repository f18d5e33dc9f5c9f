// What the library knows of the current map's space, and the short ways to read it.
//
// The loader has checked every number in these records, so they index one another safely. A number from a module has
// not been checked: test it with `AAS_IsArea` or the lump's `has` first.
#pragma once

#include <cstdlib>

#include "base/path.h"
#include "botlib/aas/lump.h"
#include "botlib/aas/records.h"
#include "botlib/host.h"
#include "botlib/library.h"

struct aas_world_t {
    bool loaded = false;       // The lumps are there.
    bool initialized = false;  // So are reachabilities, clusters and routing.
    bool needsSaving = false;  // A calculation has made data that the file lacks.
    int32_t mapChecksum = 0;
    GamePath fileName;
    GamePath mapName;

    AasLump<aas_bbox_t> boxes;
    AasLump<Vec3> vertexes;
    AasLump<aas_plane_t> planes;
    AasLump<aas_edge_t> edges;
    AasLump<int32_t> edgeIndex;  // A negative number is the edge reversed.
    AasLump<aas_face_t> faces;
    AasLump<int32_t> faceIndex;  // A negative number is the face seen from behind.
    AasLump<aas_area_t> areas;
    AasLump<aas_area_settings_t> settings;  // One for each area.
    AasLump<aas_reachability_t> reachabilities;
    AasLump<aas_node_t> nodes;
    AasLump<aas_portal_t> portals;
    AasLump<int32_t> portalIndex;
    AasLump<aas_cluster_t> clusters;
};
inline aas_world_t aasworld;

inline bool AAS_WorldLoaded() { return aasworld.loaded; }
inline bool AAS_IsInitialized() { return aasworld.initialized; }

/// Seconds, as given to the last frame.
inline float AAS_WorldTime() { return botlib.time; }

/// Whether the number names an area of the loaded map, which 0 does not.
inline bool AAS_IsArea(int area) { return area > 0 && area < aasworld.areas.size(); }

/// Each of these takes a number of either sign.
inline const aas_face_t& AAS_Face(int face) { return aasworld.faces[std::abs(face)]; }
inline const aas_edge_t& AAS_Edge(int edge) { return aasworld.edges[std::abs(edge)]; }

struct AasSegment {
    Vec3 from;
    Vec3 to;
};

/// The edge's two ends, swapped when its number is negative.
inline AasSegment AAS_EdgePoints(int edge) {
    const auto& ends = AAS_Edge(edge).vertexes;
    return {aasworld.vertexes[ends[edge < 0]], aasworld.vertexes[ends[edge >= 0]]};
}

/// Signed edge numbers.
inline std::span<const int32_t> AAS_FaceEdges(const aas_face_t& face) {
    return aasworld.edgeIndex.slice(face.firstEdge, face.edgeCount);
}

/// Signed face numbers.
inline std::span<const int32_t> AAS_AreaFaces(int area) {
    return aasworld.faceIndex.slice(aasworld.areas[area].firstFace, aasworld.areas[area].faceCount);
}

/// Those that leave the area.
inline std::span<const aas_reachability_t> AAS_AreaReachabilities(int area) {
    return aasworld.reachabilities.slice(aasworld.settings[area].firstReach, aasworld.settings[area].reachCount);
}

/// Portal numbers.
inline std::span<const int32_t> AAS_ClusterPortals(int cluster) {
    return aasworld.portalIndex.slice(aasworld.clusters[cluster].firstPortal, aasworld.clusters[cluster].portalCount);
}

/// The two clusters that a portal area joins, front first; any other area's own cluster twice.
inline std::array<int, 2> AAS_ClustersOfArea(int area) {
    const int cluster = aasworld.settings[area].cluster;
    if (cluster >= 0) return {cluster, cluster};
    return {aasworld.portals[-cluster].frontCluster, aasworld.portals[-cluster].backCluster};
}

/// Prints under the heading of a fatal error. The library carries on.
template <typename... Args>
void AAS_ReportError(FormatString<Args...> format, const Args&... args) {
    botHost.print(BOTPRINT_FATAL, Formatted<1024>(format, args...));
}
