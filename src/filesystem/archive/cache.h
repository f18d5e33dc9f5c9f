// The owner of all loaded archives. They outlast restarts, so that an unchanged one is never read twice.
#pragma once

#include <optional>
#include <string_view>

#include "filesystem/archive/pak.h"

/// What has happened to archives lately, which decides when the cache file is worth rewriting.
struct CacheCounters {
    int found;     // Taken from the cache file.
    int skipped;   // In the cache file, but changed or gone.
    int readed;    // Read from the archive itself.
    int released;  // No longer used.
};
inline CacheCounters fsCacheCounters{};

/// None when the file cannot be examined.
std::optional<ArchiveStamp> FS_StampOf(std::string_view osPath);

/// The archive, from the cache unless it has changed; null when it is unreadable or has no usable entry.
/// It lasts until the next load or restart, or for as long as it counts a handle or a search entry.
fsPak_t* FS_LoadPak(std::string_view osPath);

/// Lets go of the archive, if it is loaded, since Windows removes no file that is open.
void FS_ForgetPak(std::string_view osPath);

/// Takes over a new record, whose `stamp` is set.
void FS_CacheInsertPak(fsPak_t& pak);

/// Call after an archive has lost a handle or a search entry: frees it when it was kept only for that.
void FS_FreePakIfAbandoned(fsPak_t& pak);

/// Clears every archive's used, reference and excluded flags.
void FS_UnmarkCachedPaks();

/// Drops the archives that nothing has asked for since they were unmarked.
void FS_ReleaseUnusedPaks();
