/*
 * Keeps the routing caches and finds, makes, fills and releases them. Each cache hangs in two
 * orders at once: the one-way list of its goal, which a table holds by cluster slot or goal area,
 * and a two-way chain of all caches from the oldest use to the newest. A lookup takes the goal's
 * list, makes and fills a cache if none has the travel flags, and moves it to the newest end;
 * releasing starts from the oldest. The route graph must be built first, because it numbers the
 * cluster slots.
 */
#include "botlib/aas/route/cache.h"

#include "botlib/aas/route/graph.h"
#include "botlib/aas/route/search.h"
#include "botlib/aas/world.h"

namespace {

/// The caches towards one goal.
struct CacheList {
    RouteCache* first;
};

AasLump<CacheList> areaCacheLists;    // By cluster slot.
AasLump<CacheList> portalCacheLists;  // By goal area.
RouteCache* oldest = nullptr;
RouteCache* newest = nullptr;
RouteCacheStats stats;

// Null only for an area cache whose goal has no number in that cluster.
CacheList* ListFor(const RouteCacheKey& key) {
    if (key.kind == RouteCacheKind::Portal) return &portalCacheLists[key.goalArea];
    const auto number = AAS_NumberInCluster(key.cluster, key.goalArea);
    return number ? &areaCacheLists[AAS_ClusterSlot(key.cluster, *number)] : nullptr;
}

// Where a neighbour is missing, the end of the chain is set instead, so the first, last and only
// cache need no case of their own. The cache's own links stay stale until `BecomeNewest` sets
// them.
void LeaveUseOrder(RouteCache& cache) {
    (cache.older ? cache.older->newer : oldest) = cache.newer;
    (cache.newer ? cache.newer->older : newest) = cache.older;
}

// The cache must not be in the chain at this point: it is either new or has just left it.
void BecomeNewest(RouteCache& cache) {
    cache.lastUse = AAS_WorldTime();
    cache.older = newest;
    cache.newer = nullptr;
    (newest ? newest->newer : oldest) = &cache;
    newest = &cache;
}

/// One block holds the record and both of its arrays.
RouteCache* Allocate(std::size_t entries) {
    // The times come first because they need the stricter alignment. With 10 entries they take 20
    // bytes after the record, and the exits the next 10.
    const auto size = static_cast<int64_t>(sizeof(RouteCache) + entries * (sizeof(uint16_t) + sizeof(uint8_t)));
    void* block = stats.bytes + size <= BotMem_Available() ? BotMem_AllocCleared(size) : nullptr;
    if (!block) return nullptr;
    auto* cache = new (block) RouteCache{};
    cache->times = {reinterpret_cast<uint16_t*>(cache + 1), entries};
    cache->exits = {reinterpret_cast<uint8_t*>(cache->times.data() + entries), entries};
    return cache;
}

/// Frees the cache that `link` points to, which then points to the next of its list.
void Release(RouteCache*& link) {
    RouteCache* cache = link;
    // `link` is the list's head or the field of the cache before. It has to move on while the
    // record still exists.
    link = cache->nextForGoal;
    LeaveUseOrder(*cache);
    stats.bytes -= cache->size();
    BotMem_Free(cache);
}

void Flush(std::span<CacheList> lists) {
    for (CacheList& list : lists) {
        while (list.first) Release(list.first);
    }
}

// A negative cluster number marks a portal area: -3 stands for portal 3.
bool IsKeptForGood(const RouteCache& cache) {
    return cache.key.kind == RouteCacheKind::Area && aasworld.settings[cache.key.goalArea].cluster < 0;
}

void Fill(RouteCache& cache) {
    if (cache.key.kind == RouteCacheKind::Area) {
        stats.areaUpdates = WrappingAdd(stats.areaUpdates, 1);
        AAS_FillAreaCache(cache);
    } else {
        stats.portalUpdates = WrappingAdd(stats.portalUpdates, 1);
        AAS_FillPortalCache(cache);
    }
}

const RouteCache* CacheFor(const RouteCacheKey& key) {
    const CacheList* list = ListFor(key);
    if (!list) return nullptr;
    // The list already fixes the kind and the goal, and for an area cache the cluster, so only the
    // travel flags are left to compare.
    RouteCache* cache = list->first;
    while (cache && cache->key.travelFlags != key.travelFlags) cache = cache->nextForGoal;
    if (!cache) {
        cache = AAS_NewRouteCache(key);
        if (!cache) return nullptr;
        Fill(*cache);
    }
    // This changes nothing in the order for a cache just made, which is the newest already.
    LeaveUseOrder(*cache);
    BecomeNewest(*cache);
    return cache;
}

}  // namespace

bool AAS_SetupRouteCaches() {
    return areaCacheLists.reset(AAS_ClusterSlotCount()) && portalCacheLists.reset(aasworld.areas.size());
}

void AAS_FreeRouteCaches() {
    // The flush finds the caches through the tables, so it must come before they are cleared.
    AAS_FlushAllCaches();
    areaCacheLists.clear();
    portalCacheLists.clear();
    stats = {};
}

// The portal table is set up only after the area table succeeded, so it can answer for both.
bool AAS_HasRouteCaches() { return !portalCacheLists.empty(); }

const RouteCache* AAS_AreaCacheFor(int cluster, int goalArea, int travelFlags) {
    return CacheFor({RouteCacheKind::Area, cluster, goalArea, travelFlags});
}

const RouteCache* AAS_PortalCacheFor(int goalArea, int travelFlags) {
    return CacheFor({RouteCacheKind::Portal, AAS_ClustersOfArea(goalArea)[0], goalArea, travelFlags});
}

RouteCache* AAS_NewRouteCache(const RouteCacheKey& key) {
    CacheList* list = ListFor(key);
    const int entries =
        key.kind == RouteCacheKind::Area ? aasworld.clusters[key.cluster].reachAreaCount : aasworld.portals.size();
    RouteCache* cache = list ? Allocate(entries) : nullptr;
    if (!cache) return nullptr;
    cache->key = key;
    cache->nextForGoal = list->first;
    list->first = cache;
    BecomeNewest(*cache);
    // Counted by `size()`, just as `Release` takes it off: 100 entries count for 88 + 300 = 388
    // bytes.
    stats.bytes += cache->size();
    return cache;
}

void AAS_ForEachRouteCache(RouteCacheKind kind, FunctionRef<void(const RouteCache&)> visit) {
    for (const CacheList& list : kind == RouteCacheKind::Area ? areaCacheLists : portalCacheLists) {
        for (const RouteCache* cache = list.first; cache; cache = cache->nextForGoal) visit(*cache);
    }
}

bool AAS_ReleaseOldestCache() {
    const RouteCache* cache = oldest;
    while (cache && IsKeptForGood(*cache)) cache = cache->newer;
    if (!cache) return false;
    // The goal's list is linked one way only, so the link to change is found by walking from the
    // head.
    RouteCache** link = &ListFor(cache->key)->first;
    while (*link != cache) link = &(*link)->nextForGoal;
    Release(*link);
    return true;
}

void AAS_FlushClusterCaches(int cluster) {
    // A cluster's slots lie side by side: with its first at 40 and 12 areas with reachabilities,
    // these are lists 40 to 51.
    Flush(areaCacheLists.slice(AAS_ClusterSlot(cluster, 0), aasworld.clusters[cluster].reachAreaCount));
}

void AAS_FlushCachesOfArea(int area) {
    if (!AAS_HasRouteCaches()) return;
    // A portal area belongs to two clusters, and both lose their area caches. Portal caches span
    // the clusters, so all of them go.
    for (const int cluster : AAS_ClustersOfArea(area)) AAS_FlushClusterCaches(cluster);
    Flush(portalCacheLists.records());
}

void AAS_FlushAllCaches() {
    Flush(areaCacheLists.records());
    Flush(portalCacheLists.records());
}

const RouteCacheStats& AAS_CacheStats() { return stats; }

void AAS_PrintCacheStats() {
    BotPrint(BOTPRINT_MESSAGE, "%d area cache updates\n", stats.areaUpdates);
    BotPrint(BOTPRINT_MESSAGE, "%d portal cache updates\n", stats.portalUpdates);
    BotPrint(BOTPRINT_MESSAGE, "%d bytes routing cache\n", stats.bytes);
}
