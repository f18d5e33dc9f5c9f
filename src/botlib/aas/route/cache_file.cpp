/*
 * Saves the routing caches of a map to a file and brings them back on a later load. The header
 * holds a signature of the world and the number of caches of each kind; the portal records follow,
 * then the area records, and the reader relies on that order. Reading makes each cache through
 * `AAS_NewRouteCache`, so it joins the live lists before its contents are checked. Loading is all
 * or nothing: one bad record flushes everything read so far. The structs are written as raw bytes,
 * so their layout is the file format.
 */
#include "botlib/aas/route/cache_file.h"

#include "botlib/aas/file/host_file.h"
#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/graph.h"
#include "botlib/aas/world.h"
#include "botlib/crc16.h"

namespace {

constexpr uint32_t CACHE_FILE_IDENT = 0x4352454D;  // "MERC"
constexpr int32_t CACHE_FILE_VERSION = 2;

/// What ties a file to one version of a map.
struct MapSignature {
    int32_t areaCount;
    int32_t clusterCount;
    int32_t areaCrc;
    int32_t clusterCrc;

    bool operator==(const MapSignature&) const = default;
};

/// The portal caches follow, and then the area caches.
struct FileHeader {
    uint32_t ident;
    int32_t version;
    MapSignature map;
    int32_t portalCacheCount;
    int32_t areaCacheCount;
};
// The struct goes to the file byte for byte: 4 + 4 + 16 + 4 + 4. Another layout needs another
// version number, or older files would be misread.
static_assert(sizeof(FileHeader) == 32);

/// Each cache is this, its times, a `RecordGap` and its exits.
struct RecordHeader {
    RouteCacheKind kind;
    std::array<uint8_t, 3> padding;
    float lastUse;
    int32_t size;
    int32_t cluster;
    int32_t goalArea;
    Vec3 goalOrigin;
    float timeAtGoal;
    int32_t travelFlags;
    std::array<uint8_t, 40> unused;
};
// These 80 bytes and the 8 of the gap are the 88 that `RouteCache::size` adds to the arrays.
static_assert(sizeof(RecordHeader) == 80);

using RecordGap = std::array<uint8_t, 8>;

GamePath CacheFilePath() { return Formatted<MAX_ZXPATH>("maps/%s.rcd", aasworld.mapName); }

MapSignature SignatureOfWorld() {
    return {aasworld.areas.size(), aasworld.clusters.size(), Crc16_Block(BytesOfArray(aasworld.areas.records())),
            Crc16_Block(BytesOfArray(aasworld.clusters.records()))};
}

int32_t CountCaches(RouteCacheKind kind) {
    int32_t count = 0;
    // The header is written before the records, so the caches have to be counted in a walk of
    // their own.
    AAS_ForEachRouteCache(kind, [&](const RouteCache&) { ++count; });
    return count;
}

void WriteRecord(HostFile& file, const RouteCache& cache) {
    // Fields not named here are zero. The reader uses only the kind, size, cluster, goal area and
    // travel flags; the rest is just carried along.
    file.write(BytesOf(RecordHeader{.kind = cache.key.kind,
                                    .lastUse = cache.lastUse,
                                    .size = static_cast<int32_t>(cache.size()),
                                    .cluster = cache.key.cluster,
                                    .goalArea = cache.key.goalArea,
                                    .goalOrigin = aasworld.areas[cache.key.goalArea].center,
                                    .timeAtGoal = 1,
                                    .travelFlags = cache.key.travelFlags}));
    file.write(BytesOfArray(cache.times));
    file.write(RecordGap{});
    file.write(cache.exits);
}

/// Whether every way that the cache knows begins with one of its area's own reachabilities.
bool HasValidExits(const RouteCache& cache) {
    for (int entry = 0; entry < std::ssize(cache.exits); ++entry) {
        const int area = cache.key.kind == RouteCacheKind::Area ? AAS_AreaInCluster(cache.key.cluster, entry)
                                                                : aasworld.portals[entry].area;
        // Exit 0 is both the first reachability and the filler where no way is needed or known.
        // Without this exception a filler in an area without reachabilities would fail the test
        // below. With 3 reachabilities, exits 0 to 2 pass and 3 fails.
        const bool isUnused = cache.exits[entry] == 0 && (cache.times[entry] == 0 || area == cache.key.goalArea);
        if (!isUnused && cache.exits[entry] >= aasworld.settings[area].reachCount) return false;
    }
    return true;
}

bool ReadRecord(HostFile& file, RouteCacheKind kind) {
    RecordHeader header{};
    file.read(MutableBytesOf(header));
    if (file.failed() || header.kind != kind) return false;
    // Both numbers index tables as soon as the cache is made, so they must be in range first.
    if (!aasworld.clusters.has(header.cluster) || !AAS_IsArea(header.goalArea)) return false;

    RouteCache* cache = AAS_NewRouteCache({kind, header.cluster, header.goalArea, header.travelFlags});
    // The arrays get their length from the loaded world, not from the file. A different size would
    // shift everything read after it. A cache turned down here is already in the lists, and the
    // caller's flush removes it.
    if (!cache || cache->size() != header.size) return false;
    RecordGap gap{};
    file.read(BytesOfArray(cache->times));
    file.read(gap);
    file.read(cache->exits);
    return !file.failed() && HasValidExits(*cache);
}

bool ReadRecords(HostFile& file, RouteCacheKind kind, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadRecord(file, kind)) return false;
    }
    // A negative count skips the loop and must not pass for success.
    return count >= 0;
}

}  // namespace

void AAS_WriteRouteCacheFile() {
    if (!AAS_HasRouteCaches()) return;
    const GamePath path = CacheFilePath();
    HostFile file(path, FSOM_WRITE);
    if (!file.isOpen()) return AAS_ReportError("Unable to open file: %s\n", path);

    file.write(BytesOf(FileHeader{CACHE_FILE_IDENT, CACHE_FILE_VERSION, SignatureOfWorld(),
                                  CountCaches(RouteCacheKind::Portal), CountCaches(RouteCacheKind::Area)}));
    // Same order as the counts in the header and as the reader.
    for (const RouteCacheKind kind : {RouteCacheKind::Portal, RouteCacheKind::Area}) {
        AAS_ForEachRouteCache(kind, [&](const RouteCache& cache) { WriteRecord(file, cache); });
    }
    if (file.failed()) return AAS_ReportError("couldn't write %s\n", path);
    BotPrint(BOTPRINT_MESSAGE, "\nroute cache written to %s\n", path);
    // This is the sum of the records; the file is longer by the 32 bytes of its header.
    BotPrint(BOTPRINT_MESSAGE, "written %d bytes of routing cache\n", AAS_CacheStats().bytes);
}

bool AAS_ReadRouteCacheFile() {
    const GamePath path = CacheFilePath();
    HostFile file(path, FSOM_READ);
    if (!file.isOpen()) return false;

    // Zeroed, so that the checks below compare defined values even when the file is too short.
    FileHeader header{};
    file.read(MutableBytesOf(header));
    if (header.ident != CACHE_FILE_IDENT) {
        AAS_ReportError("%s is not a route cache dump\n", path);
        return false;
    }
    if (header.version != CACHE_FILE_VERSION) {
        AAS_ReportError("route cache dump has wrong version %d, should be %d\n", header.version, CACHE_FILE_VERSION);
        return false;
    }
    // A file for other map data is turned down without a report, unlike one with a wrong ident or
    // version.
    if (file.failed() || header.map != SignatureOfWorld()) return false;

    const bool isRead = ReadRecords(file, RouteCacheKind::Portal, header.portalCacheCount) &&
                        ReadRecords(file, RouteCacheKind::Area, header.areaCacheCount);
    if (!isRead) AAS_FlushAllCaches();
    return isRead;
}
