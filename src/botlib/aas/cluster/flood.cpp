/*
 * Carries out one attempt at clustering. Marked areas become portals, and then each loose area
 * with reachabilities opens a cluster, which is flooded, widened by the areas that lead into it,
 * and numbered before the next one opens. In the settings a cluster of 0 means none, a positive
 * number is a cluster and a negative one a negated portal number. A portal with too many or too
 * few sides loses its mark and ends the attempt, whose half-filled tables are then of no use.
 */
#include "botlib/aas/cluster/flood.h"

#include <algorithm>

#include "botlib/aas/reach/area_tests.h"
#include "botlib/log.h"

namespace {

constexpr std::size_t AAS_MAX_PORTALS = 65536;
constexpr std::size_t AAS_MAX_PORTALINDEXSIZE = 65536;
constexpr std::size_t AAS_MAX_CLUSTERS = 65536;

// Only the mark goes. The portal's record stays in the attempt's table, so the next attempt has to
// start from a new `Clustering`.
void RemovePortalMark(int area) { aasworld.settings[area].contents &= ~AREACONT_CLUSTERPORTAL; }

bool HasReachabilities(int area) { return aasworld.settings[area].reachCount != 0; }

/// Whether the area still waits for a cluster.
bool IsLoose(int area) { return aasworld.settings[area].cluster == 0 && !AAS_AreaIsClusterPortal(area); }

/// The cluster must be the newest, whose portals end the index. False when it would be the portal's third.
bool AAS_AttachPortal(Clustering& clustering, int area, int cluster) {
    // The binary search relies on `AAS_MakePortals` adding portals by rising area number, after
    // record 0 with area 0.
    const auto portal = std::ranges::lower_bound(clustering.portals, area, {}, &aas_portal_t::area);
    if (portal == clustering.portals.end() || portal->area != area) {
        AAS_ReportError("no portal of area %d\n", area);
        return true;
    }
    if (portal->frontCluster == cluster || portal->backCluster == cluster) return true;
    // Both sides belong to other clusters. A portal between clusters 1 and 2 that is now reached
    // from 3 ends up here.
    if (portal->backCluster != 0) {
        RemovePortalMark(area);
        BotLog_Write("portal area %d is separating more than two clusters\r\n", area);
        return false;
    }
    (portal->frontCluster == 0 ? portal->frontCluster : portal->backCluster) = cluster;

    if (clustering.portalIndex.size() >= AAS_MAX_PORTALINDEXSIZE) {
        AAS_ReportError("AAS_MAX_PORTALINDEXSIZE\n");
        return true;
    }
    const auto number = static_cast<int32_t>(portal - clustering.portals.begin());
    // Being negative, the number passes both owner tests of the flood, so a second cluster can
    // still attach itself to this portal.
    aasworld.settings[area].cluster = -number;
    clustering.portalIndex.push_back(number);
    ++clustering.clusters[cluster].portalCount;
    return true;
}

/// Adds the area and all that it reaches short of a portal, depth first. The stack is its own, since a map may chain
/// more areas than the thread's would hold.
bool AAS_FloodClusterAreas_r(Clustering& clustering, int firstArea, int cluster) {
    std::vector<int> pending{firstArea};
    while (!pending.empty()) {
        const int area = pending.back();
        pending.pop_back();
        if (!AAS_IsArea(area)) {
            AAS_ReportError("AAS_FloodClusterAreas_r: areanum out of range\n");
            return false;
        }
        int32_t& owner = aasworld.settings[area].cluster;
        // An area can be pushed several times before its turn comes. This test drops the repeats
        // and lets loops of reachabilities end.
        if (owner == cluster) continue;
        // Two clusters meet here without a portal between them. No mark is removed, which tells
        // `FindClustering` to give up.
        if (owner > 0) {
            AAS_ReportError("cluster %d touched cluster %d at area %d\n", cluster, owner, area);
            return false;
        }
        // The flood stops at a portal: its own reachabilities are not followed, or the clusters on
        // its two sides would run together.
        if (AAS_AreaIsClusterPortal(area)) {
            if (!AAS_AttachPortal(clustering, area, cluster)) return false;
            continue;
        }
        owner = cluster;
        const auto ways = AAS_AreaReachabilities(area);
        // Pushing in reverse makes the first reachability the next one popped, which is the order
        // a recursion would take.
        std::for_each(ways.rbegin(), ways.rend(), [&](const aas_reachability_t& way) {
            if (way.area != 0) pending.push_back(way.area);
        });
    }
    return true;
}

/// The first loose area with a way into a cluster, or 0.
int FirstReachingArea() {
    // Any cluster will do, because earlier ones absorbed the areas leading into them before this
    // one opened. Portals are left out, since their negative numbers would pass for a cluster.
    const auto entersCluster = [](const aas_reachability_t& way) {
        return !AAS_AreaIsClusterPortal(way.area) && aasworld.settings[way.area].cluster != 0;
    };
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (IsLoose(area) && std::ranges::any_of(AAS_AreaReachabilities(area), entersCluster)) return area;
    }
    return 0;
}

/// Adds the areas from which the cluster can be entered but which it does not reach.
bool AAS_AbsorbReachingAreas(Clustering& clustering, int cluster) {
    // The search starts over after each flood, as areas just added may have others leading into
    // them. A flood takes at least its first area, so this ends.
    while (const int area = FirstReachingArea()) {
        if (!AAS_FloodClusterAreas_r(clustering, area, cluster)) return false;
    }
    return true;
}

/// Routing keeps times only for areas with reachabilities, so those get the low numbers.
void AAS_IndexClusterAreas(Clustering& clustering, int cluster) {
    aas_cluster_t& record = clustering.clusters[cluster];
    // With four members that have reachabilities and two without, the first pass gives 0 to 3,
    // `reachAreaCount` becomes 4, and the second pass gives 4 and 5. Within a pass the portals
    // follow the ordinary areas.
    const auto numberMembers = [&](bool withReachabilities) {
        for (int area = 1; area < aasworld.areas.size(); ++area) {
            aas_area_settings_t& settings = aasworld.settings[area];
            if (settings.cluster != cluster || HasReachabilities(area) != withReachabilities) continue;
            settings.numberInCluster = record.areaCount++;
        }
        // The span runs to the end of the index, which is right only while this cluster is the
        // newest.
        for (const int32_t number : std::span(clustering.portalIndex).subspan(record.firstPortal)) {
            aas_portal_t& portal = clustering.portals[number];
            if (HasReachabilities(portal.area) != withReachabilities) continue;
            (portal.frontCluster == cluster ? portal.numberInFront : portal.numberInBack) = record.areaCount++;
        }
    };
    numberMembers(true);
    record.reachAreaCount = record.areaCount;
    numberMembers(false);
}

}  // namespace

void AAS_MakePortals(Clustering& clustering) {
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!AAS_AreaIsClusterPortal(area)) continue;
        if (clustering.portals.size() >= AAS_MAX_PORTALS) return AAS_ReportError("AAS_MAX_PORTALS\n");
        clustering.portals.push_back({.area = area});
    }
}

bool AAS_FloodAllClusters(Clustering& clustering) {
    // Numbers left by an earlier attempt would make areas look taken.
    AAS_ClearAreaClusters();
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        if (!IsLoose(area) || !HasReachabilities(area)) continue;
        if (clustering.clusters.size() >= AAS_MAX_CLUSTERS) {
            AAS_ReportError("AAS_MAX_CLUSTERS\n");
            return false;
        }
        // Record 0 is already there, so the first cluster gets 1 and 0 stays free to mean none.
        const auto cluster = static_cast<int>(clustering.clusters.size());
        clustering.clusters.push_back({.firstPortal = static_cast<int32_t>(clustering.portalIndex.size())});
        if (!AAS_FloodClusterAreas_r(clustering, area, cluster) || !AAS_AbsorbReachingAreas(clustering, cluster)) {
            return false;
        }
        AAS_IndexClusterAreas(clustering, cluster);
    }
    return true;
}

bool AAS_CheckPortalSides(const Clustering& clustering) {
    for (const aas_portal_t& portal : std::span(clustering.portals).subspan(1)) {
        // The front side is filled first, so an empty back covers portals with one side and with
        // none.
        if (portal.backCluster != 0) continue;
        RemovePortalMark(portal.area);
        if (portal.frontCluster == 0) {
            BotLog_Write("portal area %d has no front cluster\r\n", portal.area);
        } else {
            BotLog_Write("portal area %d has no back cluster\r\n", portal.area);
        }
        return false;
    }
    return true;
}

void AAS_ClearAreaClusters() {
    for (aas_area_settings_t& settings : aasworld.settings) settings.cluster = settings.numberInCluster = 0;
}
