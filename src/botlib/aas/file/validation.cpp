/*
 * Runs a table of checks over the loaded lumps and names the first that fails. Most of the work is
 * to see that numbers which point into another lump are in range there. Some checks go further:
 * the nodes must form a tree, and the counts of reachabilities and of cluster areas have limits on
 * their sums. No check follows a reference, so none relies on another having passed, and the
 * table's order decides only which name is reported.
 */
#include "botlib/aas/file/validation.h"

#include <vector>

#include "botlib/aas/world.h"

namespace {

using std::ranges::all_of;

/// Record 0 can be read even in an empty lump.
template <typename T>
bool RefersTo(const AasLump<T>& lump, int64_t number) {
    return number == 0 || lump.has(number);
}

template <typename T>
bool RefersToEitherSide(const AasLump<T>& lump, int64_t number) {
    // The sign tells the side or direction, so 5 and -5 both mean record 5. In 64 bits even the
    // lowest int32_t has an absolute value.
    return RefersTo(lump, std::abs(number));
}

bool CheckVertexes() { return all_of(aasworld.vertexes, IsFinite); }

bool CheckPlanes() {
    // An even count gives every plane its partner, which the comparison in AAS_TraceEndFace takes
    // for granted.
    return aasworld.planes.size() % 2 == 0 && all_of(aasworld.planes, [](const aas_plane_t& plane) {
               return IsFinite(plane.normal) && std::isfinite(plane.distance);
           });
}

bool CheckEdges() {
    return all_of(aasworld.edges, [](const aas_edge_t& edge) {
        return RefersTo(aasworld.vertexes, edge.vertexes[0]) && RefersTo(aasworld.vertexes, edge.vertexes[1]);
    });
}

bool CheckEdgeIndex() {
    return all_of(aasworld.edgeIndex, [](int32_t edge) { return RefersToEitherSide(aasworld.edges, edge); });
}

bool CheckFaces() {
    return all_of(aasworld.faces, [](const aas_face_t& face) {
        // `has` is stricter than RefersTo: even area 0 must be a real record, which CheckAreas
        // ensures by refusing an empty lump.
        return aasworld.planes.has(face.plane) && IsRange(face.firstEdge, face.edgeCount, aasworld.edgeIndex.size()) &&
               aasworld.areas.has(face.frontArea) && aasworld.areas.has(face.backArea);
    });
}

bool CheckFaceIndex() {
    return all_of(aasworld.faceIndex, [](int32_t face) { return RefersToEitherSide(aasworld.faces, face); });
}

bool CheckAreas() {
    return !aasworld.areas.empty() && all_of(aasworld.areas, [](const aas_area_t& area) {
        return aasworld.areas.has(area.number) && IsRange(area.firstFace, area.faceCount, aasworld.faceIndex.size());
    });
}

bool HasValidCluster(const aas_area_settings_t& settings) {
    // A negative cluster is a portal's number: -3 stands for portal 3. It is widened before the
    // negation, which could overflow in 32 bits.
    if (settings.cluster < 0) return aasworld.portals.has(-int64_t{settings.cluster});
    return RefersTo(aasworld.clusters, settings.cluster) && aasworld.areas.has(settings.numberInCluster);
}

/// The sum bounds the routing tables, which areas that shared their reachabilities could blow up.
bool CheckSettings() {
    int64_t reachCount = 0;
    for (const aas_area_settings_t& settings : aasworld.settings) {
        if (!IsRange(settings.firstReach, settings.reachCount, aasworld.reachabilities.size())) return false;
        if (!HasValidCluster(settings)) return false;
        // Ranges that are valid one by one can still overlap. If two areas each claim all of 100
        // reachabilities, the sum is 200 and the check fails.
        reachCount += settings.reachCount;
    }
    // Equal sizes let an area's number index its settings too.
    return aasworld.settings.size() == aasworld.areas.size() && reachCount <= aasworld.reachabilities.size();
}

bool CheckReachabilities() {
    return all_of(aasworld.reachabilities, [](const aas_reachability_t& reach) {
        if (!aasworld.areas.has(reach.area)) return false;
        // Where `hasFaceAndEdge()` is false, the two numbers are not tested as references.
        return !reach.hasFaceAndEdge() ||
               (RefersToEitherSide(aasworld.faces, reach.face) && RefersToEitherSide(aasworld.edges, reach.edge));
    });
}

/// No node has two parents and the root has none, so every walk from the root ends. An area may have many.
bool CheckNodes() {
    if (!aasworld.nodes.has(AAS_ROOT_NODE)) return false;
    std::vector<bool> isTaken(aasworld.nodes.size());
    // Taken from the start, so a child that leads back to the root is refused.
    isTaken[AAS_ROOT_NODE] = true;
    const auto adopt = [&](int64_t child) {
        // Zero and below mean an area, above zero a node: -12 is area 12, and 7 is node 7, which a
        // second parent cannot claim.
        if (child <= 0) return aasworld.areas.has(-child);
        if (!aasworld.nodes.has(child) || isTaken[child]) return false;
        isTaken[child] = true;
        return true;
    };
    // Records before the root are skipped, so their contents do not matter.
    return all_of(aasworld.nodes.records().subspan(AAS_ROOT_NODE), [&](const aas_node_t& node) {
        return aasworld.planes.has(node.plane) && adopt(node.front) && adopt(node.back);
    });
}

bool CheckPortals() {
    return all_of(aasworld.portals, [](const aas_portal_t& portal) {
        return aasworld.areas.has(portal.area) && RefersTo(aasworld.clusters, portal.frontCluster) &&
               RefersTo(aasworld.clusters, portal.backCluster) && aasworld.areas.has(portal.numberInFront) &&
               aasworld.areas.has(portal.numberInBack);
    });
}

bool CheckPortalIndex() {
    return all_of(aasworld.portalIndex, [](int32_t portal) { return aasworld.portals.has(portal); });
}

/// No area lies in more than two clusters.
bool CheckClusters() {
    int64_t reachAreaCount = 0;
    for (const aas_cluster_t& cluster : aasworld.clusters) {
        // The areas with reachabilities are part of the cluster's areas, which in turn cannot
        // outnumber the world's.
        if (!IsRange(0, cluster.reachAreaCount, cluster.areaCount) || cluster.areaCount > aasworld.areas.size() ||
            !IsRange(cluster.firstPortal, cluster.portalCount, aasworld.portalIndex.size())) {
            return false;
        }
        reachAreaCount += cluster.reachAreaCount;
    }
    // With 100 areas the clusters may count 200 between them. Larger sums mean that clusters claim
    // more than they can hold.
    return reachAreaCount <= 2 * int64_t{aasworld.areas.size()};
}

struct LumpCheck {
    std::string_view name;
    bool (*passes)();
};

constexpr LumpCheck CHECKS[] = {
    {"areas", CheckAreas},          {"vertexes", CheckVertexes},      {"planes", CheckPlanes},
    {"edges", CheckEdges},          {"edge index", CheckEdgeIndex},   {"faces", CheckFaces},
    {"face index", CheckFaceIndex}, {"area settings", CheckSettings}, {"reachabilities", CheckReachabilities},
    {"nodes", CheckNodes},          {"portals", CheckPortals},        {"portal index", CheckPortalIndex},
    {"clusters", CheckClusters},
};

}  // namespace

std::optional<std::string_view> AAS_FindBadLump() {
    for (const LumpCheck& check : CHECKS) {
        if (!check.passes()) return check.name;
    }
    return std::nullopt;
}
