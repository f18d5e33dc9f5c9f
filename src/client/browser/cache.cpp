/*
 * Saves the global and favourite server lists as a raw memory image and reads them back. The file
 * is a header, then the full global array, then the full favourites array, and both directions
 * must keep that order. Loading checks the header before it touches the arrays, and sets the final
 * counts last.
 */
#include "client/browser/cache.h"

#include "client/state.h"
#include "filesystem/file.h"

namespace {

constexpr std::string_view CACHE_FILE = "servercache.dat";

/// Every slot of the two lists follows it, whatever the counts.
struct CacheHeader {
    int32_t globalCount;
    int32_t favoriteCount;
    int32_t size;
};

constexpr int32_t LISTS_SIZE = sizeof(cls.globalServers) + sizeof(cls.favoriteServers);
static_assert(LISTS_SIZE == 709632);

// A file written with other array sizes fails on its size. The counts are checked because they
// later say how many slots are in use.
bool IsPlausible(const CacheHeader& header) {
    return header.size == LISTS_SIZE && header.globalCount >= AWAITING_MASTER &&
           header.globalCount <= MAX_GLOBAL_SERVERS && IsRange(0, header.favoriteCount, MAX_OTHER_SERVERS);
}

// A short read counts as a failure.
bool ReadAll(MutableBytes out, const ScopedFile& file) { return FS_Read(out, file.handle()) == std::ssize(out); }
bool WriteAll(Bytes data, const ScopedFile& file) { return FS_Write(data, file.handle()) == std::ssize(data); }

/// Pings go to these addresses, so none may be of a kind that names no single server.
bool ReadList(std::span<ServerEntry> list, const ScopedFile& file) {
    const bool complete = ReadAll(BytesOfArray(list), file);
    // Runs after an incomplete read too, since the array may already hold part of the file.
    for (ServerEntry& entry : list) {
        const netAddrType type = entry.address.type;
        if (type != ADR_IPV4 && type != ADR_IPV6 && type != ADR_LOOPBACK) entry.address = {};
    }
    return complete;
}

}  // namespace

void CL_LoadServerCache() {
    // The counts go to 0 first, so each early return below leaves the lists empty even if slots
    // were overwritten.
    cls.numglobalservers = cls.numfavoriteservers = cls.numGlobalServerAddresses = 0;
    const ScopedFile file(FS_Home_FOpenFileRead(CACHE_FILE));
    CacheHeader header{};
    if (!file || !ReadAll(MutableBytesOf(header), file) || !IsPlausible(header)) return;
    if (!ReadList(cls.globalServers, file) || !ReadList(cls.favoriteServers, file)) return;
    cls.numglobalservers = std::max(header.globalCount, 0);
    cls.numfavoriteservers = header.favoriteCount;
}

void CL_SaveServerCache() {
    const ScopedFile file(FS_FOpenFileWrite(CACHE_FILE));
    // The clamp keeps the AWAITING_MASTER marker, which is no real count, out of the file.
    const CacheHeader header{std::max(cls.numglobalservers, 0), cls.numfavoriteservers, LISTS_SIZE};
    const bool saved = file && WriteAll(BytesOf(header), file) && WriteAll(BytesOf(cls.globalServers), file) &&
                       WriteAll(BytesOf(cls.favoriteServers), file);
    if (!saved) Com_Print("^3WARNING: couldn't write %s\n", CACHE_FILE);
}
