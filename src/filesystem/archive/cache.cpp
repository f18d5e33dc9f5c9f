/*
 * Keeps loaded archives in a hash table and hands them out again while their stamp on disk is
 * unchanged. A restart works as mark and sweep: FS_UnmarkCachedPaks clears the marks, loading sets
 * them, and FS_ReleaseUnusedPaks drops what stayed unmarked. An archive dropped while still in use
 * leaves the table at once, but its memory stays until the last handle and search entry are gone.
 */
#include "filesystem/archive/cache.h"

#include <array>
#include <utility>

#include "base/scope_guard.h"
#include "core/error.h"
#include "core/zone.h"
#include "filesystem/archive/idle_ring.h"
#include "filesystem/variables.h"
#include "platform/files.h"

namespace {

/// Chains of archives by their system path.
std::array<fsPak_t*, 512> fsPakCache{};

int32_t BucketOf(std::string_view osPath) {
    uint32_t hash = 0;
    // The cast gives bytes above 127 the same value whether or not the platform's char is signed.
    for (const char c : osPath) hash = hash * 101 + static_cast<int8_t>(c);
    return static_cast<int32_t>((hash ^ (hash >> 16)) % fsPakCache.size());
}

fsPak_t* FindCached(std::string_view osPath) {
    fsPak_t* pak = fsPakCache[BucketOf(osPath)];
    while (pak && pak->osPath != osPath) pak = pak->cacheNext;
    return pak;
}

/// `visit` may destroy the archive that it is given.
void ForEachCached(void (*visit)(fsPak_t& pak)) {
    for (fsPak_t* next : fsPakCache) {
        while (next) visit(*std::exchange(next, next->cacheNext));
    }
}

void FS_CacheUnlinkPak(fsPak_t& pak) {
    // Refers to whichever pointer leads to this archive, its predecessor's or the bucket's head,
    // so one assignment unlinks both cases.
    fsPak_t*& link = pak.cachePrev ? pak.cachePrev->cacheNext : fsPakCache[pak.cacheBucket];
    if (link != &pak) Com_RaiseError(ERR_FATAL, "Invalid pak link");
    link = pak.cacheNext;
    if (pak.cacheNext) pak.cacheNext->cachePrev = pak.cachePrev;
}

void FS_DestroyPak(fsPak_t& pak) {
    // Unlinked first, so that no later lookup finds an archive that is only waiting to be freed.
    FS_CacheUnlinkPak(pak);
    pak.retired = true;
    FS_FreePakIfAbandoned(pak);
}

fsPak_t* ReadArchive(std::string_view osPath) {
    fsZipReader_t* reader = FS_ZipOpen(osPath);
    if (!reader) return nullptr;
    // Closes the reader on every early exit, until the archive has taken it over below.
    ScopeGuard closeReader([&] { FS_ZipClose(reader); });
    const PakDirectory directory = FS_ReadPakDirectory(*reader, osPath);
    if (directory.entries.empty()) return nullptr;

    fsPak_t& pak = FS_BuildPak(osPath, directory, fsChecksumFeed);
    pak.reader = reader;
    closeReader.dismiss();
    return &pak;
}

}  // namespace

std::optional<ArchiveStamp> FS_StampOf(std::string_view osPath) {
    const std::optional<FileStatus> status = Sys_StatFile(osPath);
    if (!status) return std::nullopt;
    return ArchiveStamp{static_cast<int32_t>(status->size), status->modificationTime, status->changeTime};
}

fsPak_t* FS_LoadPak(std::string_view osPath) {
    // Taken before reading, so that if the archive changes meanwhile, the stored stamp is the
    // older one and the next load reads it again.
    const std::optional<ArchiveStamp> stamp = FS_StampOf(osPath);
    if (fsPak_t* cached = FindCached(osPath)) {
        if (cached->stamp == stamp) {
            // Another checksum feed alone needs no rereading.
            if (cached->crcFeed != fsChecksumFeed) FS_FeedPak(*cached, fsChecksumFeed);
            cached->cacheUsed = true;
            FS_IdleRingAdd(*cached);
            return cached;
        }
        FS_DestroyPak(*cached);
    }

    fsPak_t* pak = ReadArchive(osPath);
    if (!pak) return nullptr;
    // No file has the default stamp, so an archive that cannot be examined is read afresh each time.
    pak->stamp = stamp.value_or(ArchiveStamp{});
    FS_IdleRingAdd(*pak);
    FS_CacheInsertPak(*pak);
    ++fsCacheCounters.readed;
    return pak;
}

void FS_ForgetPak(std::string_view osPath) {
    if (fsPak_t* cached = FindCached(osPath)) FS_DestroyPak(*cached);
}

void FS_CacheInsertPak(fsPak_t& pak) {
    pak.cacheBucket = BucketOf(pak.osPath);
    // Goes to the head of its chain. Its own cachePrev is not set here and must already be null,
    // which unlinking takes as the sign of a head.
    pak.cacheNext = std::exchange(fsPakCache[pak.cacheBucket], &pak);
    if (pak.cacheNext) pak.cacheNext->cachePrev = &pak;
    pak.cacheUsed = true;
}

void FS_FreePakIfAbandoned(fsPak_t& pak) {
    if (!pak.retired || pak.openHandles > 0 || pak.searchEntries > 0) return;
    FS_ClosePakReader(pak);
    Z_Free(&pak);
}

void FS_UnmarkCachedPaks() {
    ForEachCached([](fsPak_t& pak) {
        pak.cacheUsed = false;
        pak.refFlags = 0;
        pak.excluded = false;
    });
}

void FS_ReleaseUnusedPaks() {
    ForEachCached([](fsPak_t& pak) {
        if (pak.cacheUsed) return;
        FS_DestroyPak(pak);
        ++fsCacheCounters.released;
    });
}
