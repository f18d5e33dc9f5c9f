/*
 * Answers how long it takes to get from one area to another and which reachability to take first.
 * The public queries end in `AAS_AreaTravelTimeToGoalArea`, which checks both areas and then has
 * `FindRoute` try a cluster they share before going through portals. Both ways read their times
 * from caches filled backwards from the goal, in which a time of 0 means no way. Routing must be
 * set up before that search can find anything, and switching an area on or off flushes caches,
 * since their times depend on it.
 */
#include "botlib/aas/route/routing.h"

#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/cache_file.h"
#include "botlib/aas/route/graph.h"
#include "botlib/aas/route/search.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"

namespace {

/// Hundredths of a second for each unit of distance.
constexpr float CROUCHING_PACE = 1.3f;
constexpr float SWIMMING_PACE = 1;
constexpr float RUNNING_PACE = 0.33f;

// Without an origin, the time counts from the start of the first reachability.
struct RouteQuery {
    int area;
    std::optional<Vec3> origin;
    int goalArea;
    int travelFlags;
};

/// The message is for developers only, since modules ask about area 0 all the time.
bool RequireArea(std::string_view subject, int area) {
    if (!AAS_IsArea(area) && botlib.developer) BotPrint(BOTPRINT_ERROR, "%s %d out of range\n", subject, area);
    return AAS_IsArea(area);
}

bool HasExits(int area) { return aasworld.settings[area].reachCount > 0; }

/// The way that an entry of the cache gives for the query's area.
std::optional<aas_route_t> ReadEntry(const RouteQuery& query, const RouteCache* cache, int entry) {
    if (!cache || cache->times[entry] == 0) return std::nullopt;
    const aas_area_settings_t& settings = aasworld.settings[query.area];
    // An exit is counted from the area's own `firstReach`: with 40 there, exit 2 is reachability
    // 42. A number past the area's count would name some other area's reachability.
    if (cache->exits[entry] >= settings.reachCount) return std::nullopt;
    return aas_route_t{cache->times[entry], settings.firstReach + cache->exits[entry]};
}

/// The way to `target` that stays in the cluster.
std::optional<aas_route_t> RouteInCluster(const RouteQuery& query, int cluster, int target) {
    const auto number = AAS_NumberInCluster(cluster, query.area);
    if (!number) return std::nullopt;
    auto route = ReadEntry(query, AAS_AreaCacheFor(cluster, target, query.travelFlags), *number);
    if (route && query.origin) {
        // The cached time begins at the start of this reachability, so the way there from the
        // origin is still to be added.
        const Vec3 start = aasworld.reachabilities[route->reachability].start;
        route->time += AAS_InAreaTravelTime(query.area, *query.origin, start);
    }
    return route;
}

std::optional<aas_route_t> RouteThroughPortals(const RouteQuery& query) {
    const RouteCache* fromPortals = AAS_PortalCacheFor(query.goalArea, query.travelFlags);
    if (!fromPortals) return std::nullopt;
    const int cluster = aasworld.settings[query.area].cluster;
    // A negative cluster marks a portal area and is its portal number negated. The portal cache is
    // indexed by that number, so the entry answers directly.
    if (cluster < 0) return ReadEntry(query, fromPortals, -cluster);

    std::optional<aas_route_t> best;
    for (const int32_t portal : AAS_ClusterPortals(cluster)) {
        if (fromPortals->times[portal] == 0) continue;
        auto route = RouteInCluster(query, cluster, aasworld.portals[portal].area);
        if (!route) continue;
        // The cache does not tell by which entrance the portal's area is reached, so crossing it
        // is priced at its worst. With 200 to the portal, 50 to cross and 300 beyond, the way
        // costs 550. The reachability stays the first one towards the portal.
        route->time += AAS_PortalWorstTime(portal) + fromPortals->times[portal];
        if (!best || route->time < best->time) best = route;
    }
    return best;
}

/// The cluster that holds one of the areas and holds or borders the other; 0 without one.
int SharedCluster(int area, int otherArea) {
    // Portal areas have negative clusters, so the larger value is the real cluster if either area
    // lies inside one. Cluster 3 and portal -5 give 3, which counts if portal 5 borders cluster 3.
    // Two portal areas give 0 and are left to the portal search.
    const int cluster = std::max(aasworld.settings[area].cluster, aasworld.settings[otherArea].cluster);
    const auto touches = [&](int candidate) {
        const auto [front, back] = AAS_ClustersOfArea(candidate);
        return front == cluster || back == cluster;
    };
    return cluster > 0 && touches(area) && touches(otherArea) ? cluster : 0;
}

/// A way inside the cluster wins even when a quicker one leaves it.
std::optional<aas_route_t> FindRoute(const RouteQuery& query) {
    if (const int cluster = SharedCluster(query.area, query.goalArea)) {
        if (const auto route = RouteInCluster(query, cluster, query.goalArea)) return route;
    }
    // Also reached when the shared cluster has no way inside it, since a route may leave the
    // cluster and come back.
    return RouteThroughPortals(query);
}

/// Releases the least recently used caches while their memory stands above the bound.
void TrimCaches() {
    while (AAS_CacheStats().bytes > MAX_ROUTING_CACHE_BYTES && AAS_ReleaseOldestCache()) continue;
}

}  // namespace

bool AAS_RoutingSetup() {
    // Drops the tables of an earlier map first, so setting up twice is the same as setting up
    // once.
    AAS_RoutingTeardown();
    if (!AAS_BuildRouteGraph() || !AAS_SetupRouteSearch() || !AAS_SetupRouteCaches()) {
        // Any of the three steps may have failed, so whatever the earlier ones built is released
        // too.
        AAS_RoutingTeardown();
        AAS_ReportError("not enough memory for the routing tables\n");
        return false;
    }
    BotVar_Ensure("max_routingcache", "4096");  // Modules may read it, but the bound is fixed.
    AAS_ReadRouteCacheFile();
    return true;
}

void AAS_RoutingTeardown() {
    AAS_FreeRouteCaches();
    AAS_FreeRouteSearch();
    AAS_FreeRouteGraph();
}

bool AAS_EnableRoutingArea(int area, int state) {
    if (!RequireArea("AAS_EnableRoutingArea: areanum", area)) return false;
    int32_t& flags = aasworld.settings[area].flags;
    const bool wasEnabled = !(flags & AREAFLAG_DISABLED);
    // The flag is flipped, not set, so this must be a real change. Asking for the present state
    // leaves the caches alone.
    if (state >= 0 && (state != 0) != wasEnabled) {
        flags ^= AREAFLAG_DISABLED;
        // The search reads the flag while it fills a cache, so times found before the change no
        // longer hold.
        AAS_FlushCachesOfArea(area);
    }
    return wasEnabled;
}

int AAS_InAreaTravelTime(int area, Vec3 from, Vec3 to) {
    const aas_area_settings_t& settings = aasworld.settings[area];
    float pace = settings.flags & AREAFLAG_LIQUID ? SWIMMING_PACE : RUNNING_PACE;
    // Crouching overrides swimming where the area does not admit the normal presence type. Over
    // 100 units, running takes 33, swimming 100 and crouching 130.
    if (!(settings.presenceType & PRESENCETYPE_NORMAL)) pace = CROUCHING_PACE;
    return std::clamp(SaturatingCast(Distance(to, from) * pace), 1, MAX_TRAVEL_TIME);
}

std::optional<aas_route_t> AAS_AreaTravelTimeToGoalArea(int area, std::optional<Vec3> origin, int goalArea,
                                                        int travelFlags) {
    if (!RequireArea("AAS_AreaTravelTimeToGoalArea: areanum", area) ||
        !RequireArea("AAS_AreaTravelTimeToGoalArea: goalareanum", goalArea)) {
        return std::nullopt;
    }
    // A goal without reachabilities has no number in its cluster, so no cache could start from it.
    if (!AAS_HasRouteCaches() || !HasExits(area) || !HasExits(goalArea)) return std::nullopt;
    // Trimming stays outside `FindRoute`, which still reads the portal cache while it asks for
    // area caches.
    TrimCaches();

    // A start or goal that is itself marked do-not-enter would otherwise block its own route. The
    // flag then holds for the whole search, so other such areas may be crossed as well.
    if ((aasworld.settings[area].contents | aasworld.settings[goalArea].contents) & AREACONT_DONOTENTER) {
        travelFlags |= TRAVELFLAG_DONOTENTER;
    }
    auto route = FindRoute({area, origin, goalArea, travelFlags});
    // The sum of several parts can pass the limit: 40000 and 30000 become 65535. Portals have been
    // compared by their full sums before this.
    if (route) route->time = std::min(route->time, MAX_TRAVEL_TIME);
    // What this query made is the newest, so this releases just what the next query would release first; until then
    // the caches keep within their bound.
    TrimCaches();
    return route;
}

std::optional<aas_route_t> AAS_RouteToGoalArea(int area, std::optional<Vec3> origin, int goalArea, int travelFlags) {
    if (!aasworld.initialized) return std::nullopt;
    if (area == goalArea) return aas_route_t{.time = 1};
    return AAS_AreaTravelTimeToGoalArea(area, origin, goalArea, travelFlags);
}

int AAS_AreaTravelTime(int area, std::optional<Vec3> origin, int goalArea, int travelFlags) {
    return AAS_RouteToGoalArea(area, origin, goalArea, travelFlags).value_or(aas_route_t{}).time;
}

int AAS_FirstReachToGoal(int area, std::optional<Vec3> origin, int goalArea, int travelFlags) {
    // 0 means either no route or already at the goal; `AAS_AreaTravelTime` tells them apart with 0
    // and 1.
    return AAS_RouteToGoalArea(area, origin, goalArea, travelFlags).value_or(aas_route_t{}).reachability;
}

void AAS_CreateAllRoutingCache() {
    BotPrint(BOTPRINT_MESSAGE, "AAS_CreateAllRoutingCache\n");
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        for (int goal = 1; goal < aasworld.areas.size(); ++goal) {
            if (goal == area) continue;
            // The result is dropped, as the caches left behind are what counts. The origin affects
            // just the returned time, not the cached ones.
            AAS_AreaTravelTimeToGoalArea(area, aasworld.areas[area].center, goal, TRAVELFLAGS_DEFAULT);
        }
    }
}
