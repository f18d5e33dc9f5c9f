/*
 * Answers questions about areas from the tables in `aasworld`. A point is first turned into an
 * area number by walking the node tree, and the other point queries build on that. Numbers that
 * come from a caller are checked before they index the settings.
 */
#include "botlib/aas/areas.h"

#include "botlib/aas/world.h"

namespace {

// The two boxes differ only in their top, 32 against 8, so the origin stands 24 above the feet in
// either.
constexpr Bounds STANDING_BOX = {{-15, -15, -24}, {15, 15, 32}};
constexpr Bounds CROUCHING_BOX = {{-15, -15, -24}, {15, 15, 8}};

bool RequireArea(std::string_view caller, int area) {
    if (!AAS_IsArea(area)) BotPrint(BOTPRINT_ERROR, "%s: invalid area number\n", caller);
    return AAS_IsArea(area);
}

int ReachAreasInClustersBelow(int cluster) {
    int count = 0;
    for (const aas_cluster_t& earlier : aasworld.clusters.slice(0, cluster)) count += earlier.reachAreaCount;
    return count;
}

}  // namespace

int AAS_PointAreaNum(Vec3 point) {
    if (!aasworld.loaded) {
        BotPrint(BOTPRINT_ERROR, "AAS_PointAreaNum: aas not loaded\n");
        return 0;
    }
    // Positive numbers are nodes still to be descended. A leaf holds its area negated, so -37 ends
    // the walk as area 37 and 0 ends it in solid.
    int number = AAS_ROOT_NODE;
    while (number > 0) {
        const aas_node_t& node = aasworld.nodes[number];
        number = aasworld.planes[node.plane].distanceTo(point) > 0 ? node.front : node.back;
    }
    return -number;
}

int AAS_PresenceAtPoint(Vec3 point) {
    // Leaving here keeps a missing map quiet, since `AAS_PointAreaNum` would print an error.
    if (!aasworld.loaded) return 0;
    const int area = AAS_PointAreaNum(point);
    return area ? aasworld.settings[area].presenceType : PRESENCETYPE_NONE;
}

int AAS_AreaCluster(int area) { return RequireArea("AAS_AreaCluster", area) ? aasworld.settings[area].cluster : 0; }

int AAS_AreaPresenceType(int area) {
    return aasworld.loaded && RequireArea("AAS_AreaPresenceType", area) ? aasworld.settings[area].presenceType : 0;
}

int AAS_AreaInfo(int area, aas_area_info_t* info) {
    if (!info) return 0;
    if (!AAS_IsArea(area)) {
        BotPrint(BOTPRINT_ERROR, "AAS_AreaInfo: areanum %d out of range\n", area);
        return 0;
    }
    const aas_area_settings_t& settings = aasworld.settings[area];
    *info = {.contents = settings.contents,
             .flags = settings.flags,
             .presenceType = settings.presenceType,
             .cluster = settings.cluster,
             .bounds = aasworld.areas[area].bounds,
             .center = aasworld.areas[area].center};
    return sizeof(*info);
}

Bounds AAS_PresenceTypeBoundingBox(int presenceType) {
    if (presenceType == PRESENCETYPE_NORMAL) return STANDING_BOX;
    if (presenceType != PRESENCETYPE_CROUCH) {
        BotPrint(BOTPRINT_FATAL, "AAS_PresenceTypeBoundingBox: unknown presence type\n");
    }
    return CROUCHING_BOX;
}

int AAS_ReachAreaOrdinal(std::optional<Vec3> point) {
    if (!aasworld.initialized) return 0;
    // This total counts a portal in both of its clusters, as their `reachAreaCount` does.
    if (!point) return ReachAreasInClustersBelow(aasworld.clusters.size());

    const int area = AAS_PointAreaNum(*point);
    const aas_area_settings_t& settings = aasworld.settings[area];
    if (area == 0 || settings.reachCount == 0) return 0;
    // If the clusters before this one hold 10 such areas, the area with number 4 in its own
    // cluster gets 14.
    if (settings.cluster >= 0) return ReachAreasInClustersBelow(settings.cluster) + settings.numberInCluster;
    // A negative cluster is a negated portal number. A portal has a number on each side, and the
    // front one is used here.
    const aas_portal_t& portal = aasworld.portals[-settings.cluster];
    return ReachAreasInClustersBelow(portal.frontCluster) + portal.numberInFront;
}

const aas_plane_t* AAS_PlaneOf(int plane) { return aasworld.planes.has(plane) ? &aasworld.planes[plane] : nullptr; }
