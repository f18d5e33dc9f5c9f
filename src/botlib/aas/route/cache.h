// Routing caches: for one goal and one set of travel flags, how long the way there takes and how it begins.
// They are filled when first asked for, and stay at their address until a release or a flush.
#pragma once

#include <cstdint>
#include <span>

#include "base/function.h"

/// The bytes that the caches are trimmed to before each query.
constexpr int64_t MAX_ROUTING_CACHE_BYTES = 12 << 20;

/// The cache file holds these numbers.
enum class RouteCacheKind : uint8_t {
    Portal,  // An entry for each portal of the map.
    Area,    // An entry for each area with reachabilities in one cluster, by its number there.
};

/// What a cache is for.
struct RouteCacheKey {
    RouteCacheKind kind;
    int cluster;  // For a portal cache the goal's, or the front one of a goal that is a portal area.
    int goalArea;
    int travelFlags;
};

struct RouteCache {
    RouteCacheKey key;
    float lastUse;
    std::span<uint16_t> times;  // 1 at the goal, and 0 where it cannot be reached.
    std::span<uint8_t> exits;   // The reachability to take, counted from the area's first.
    RouteCache* nextForGoal;
    RouteCache* older;
    RouteCache* newer;

    /// What it counts for against the bound, which is also its size in the file.
    int64_t size() const { return 88 + 3 * std::ssize(times); }
};

struct RouteCacheStats {
    int areaUpdates = 0;
    int portalUpdates = 0;
    int64_t bytes = 0;
};

/// The empty lists for the route graph; false when memory is short.
bool AAS_SetupRouteCaches();
void AAS_FreeRouteCaches();
bool AAS_HasRouteCaches();

/// Null when the goal is not among the cluster's areas with reachabilities, or when memory is short.
const RouteCache* AAS_AreaCacheFor(int cluster, int goalArea, int travelFlags);
const RouteCache* AAS_PortalCacheFor(int goalArea, int travelFlags);

/// Adds a cache in which nothing is reachable yet, for the caller to fill. Null in the same cases.
RouteCache* AAS_NewRouteCache(const RouteCacheKey& key);

/// By goal, and for each goal the last made first.
void AAS_ForEachRouteCache(RouteCacheKind kind, FunctionRef<void(const RouteCache&)> visit);

/// Releases the cache that has gone unused the longest, but never an area cache towards a portal, which every route
/// out of its cluster needs. False when there is no other.
bool AAS_ReleaseOldestCache();

/// Releases the area caches of the cluster.
void AAS_FlushClusterCaches(int cluster);

/// Releases every cache whose routes could pass through the area.
void AAS_FlushCachesOfArea(int area);

void AAS_FlushAllCaches();

const RouteCacheStats& AAS_CacheStats();
void AAS_PrintCacheStats();
