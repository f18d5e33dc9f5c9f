#include "botlib/aas/route/search.h"

#include "botlib/aas/route/graph.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/route/work_queue.h"
#include "botlib/aas/world.h"

namespace {

/// Not 0, which means that there is no way.
constexpr int TIME_AT_GOAL = 1;

/// An area whose entrances are still to be followed back.
struct AreaJob {
    int area;
    int time;                            // From the start of its best exit.
    std::span<const uint16_t> crossing;  // To that exit from each entrance; empty at the goal.
};

/// A cluster in which the ways to `area` are still to be followed back to its portals.
struct PortalJob {
    int cluster;
    int area;
    int time;
};

WorkQueue<AreaJob> areaQueue;      // By number in the cluster.
WorkQueue<PortalJob> portalQueue;  // By portal, and then one place for each side of the goal.

/// Keeps the way if it is the first or the quickest so far.
bool Improve(RouteCache& cache, int entry, int time, uint8_t exit) {
    time = std::min(time, MAX_TRAVEL_TIME);
    if (cache.times[entry] != 0 && cache.times[entry] <= time) return false;
    cache.times[entry] = time;
    cache.exits[entry] = exit;
    return true;
}

bool MayEnter(int area, int travelFlags) {
    return !(aasworld.settings[area].flags & AREAFLAG_DISABLED) &&
           AAS_FlagsAllow(travelFlags, AAS_AreaTravelFlags(area));
}

void FollowEntrances(RouteCache& cache, const AreaJob& job) {
    if (!MayEnter(job.area, cache.key.travelFlags)) return;
    const auto entrances = AAS_AreaEntrances(job.area);
    for (std::size_t i = 0; i < entrances.size(); ++i) {
        const RouteEntrance& entrance = entrances[i];
        if (!AAS_FlagsAllow(cache.key.travelFlags, entrance.travelFlags)) continue;
        const auto number = AAS_NumberInCluster(cache.key.cluster, entrance.fromArea);
        const int time = job.time + (job.crossing.empty() ? 0 : job.crossing[i]) + entrance.travelTime;
        if (number && Improve(cache, *number, time, entrance.exit)) {
            const auto crossing = AAS_TimesToExit(entrance.fromArea, entrance.exit);
            areaQueue.push(*number, {entrance.fromArea, cache.times[*number], crossing});
        }
    }
}

void FollowPortals(RouteCache& cache, const PortalJob& job) {
    const RouteCache* ways = AAS_AreaCacheFor(job.cluster, job.area, cache.key.travelFlags);
    if (!ways) return;
    for (const int32_t portalNumber : AAS_ClusterPortals(job.cluster)) {
        const aas_portal_t& portal = aasworld.portals[portalNumber];
        const auto number = AAS_NumberInCluster(job.cluster, portal.area);
        if (portal.area == job.area || !number || ways->times[*number] == 0) continue;
        if (Improve(cache, portalNumber, job.time + ways->times[*number], ways->exits[*number])) {
            const int beyond = portal.frontCluster == job.cluster ? portal.backCluster : portal.frontCluster;
            const int time = cache.times[portalNumber] + AAS_PortalWorstTime(portalNumber);
            portalQueue.push(portalNumber, {beyond, portal.area, time});
        }
    }
}

}  // namespace

bool AAS_SetupRouteSearch() {
    int largestCluster = 0;
    for (const aas_cluster_t& cluster : aasworld.clusters) {
        largestCluster = std::max(largestCluster, cluster.reachAreaCount);
    }
    return areaQueue.reset(largestCluster) && portalQueue.reset(aasworld.portals.size() + 2);
}

void AAS_FreeRouteSearch() {
    areaQueue.reset(0);
    portalQueue.reset(0);
}

void AAS_FillAreaCache(RouteCache& cache) {
    const auto goal = AAS_NumberInCluster(cache.key.cluster, cache.key.goalArea);
    if (!goal) return;
    cache.times[*goal] = TIME_AT_GOAL;
    areaQueue.push(*goal, {cache.key.goalArea, TIME_AT_GOAL});
    while (const auto job = areaQueue.pop()) FollowEntrances(cache, *job);
}

void AAS_FillPortalCache(RouteCache& cache) {
    const int goal = cache.key.goalArea;
    const auto [front, back] = AAS_ClustersOfArea(goal);
    portalQueue.push(aasworld.portals.size(), {front, goal, TIME_AT_GOAL});
    if (const int portal = -aasworld.settings[goal].cluster; portal > 0) {
        cache.times[portal] = TIME_AT_GOAL;
        portalQueue.push(aasworld.portals.size() + 1, {back, goal, TIME_AT_GOAL});
    }
    while (const auto job = portalQueue.pop()) FollowPortals(cache, *job);
}
