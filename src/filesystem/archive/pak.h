// A loaded archive: its directory as a hash table of game paths, and the two checksums that identify its contents.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/files.h"
#include "base/path.h"
#include "filesystem/archive/zip_reader.h"

struct fsPakEntry_t {
    std::string_view name;  // In lower case, with '/' as the only separator.
    uint32_t dirPos;
    uint32_t length;
    const fsPakEntry_t* next;  // In its hash chain.
};

/// What tells whether an archive has changed.
struct ArchiveStamp {
    int32_t size = -1;
    int64_t mtime = -1;
    int64_t ctime = -1;

    bool operator==(const ArchiveStamp&) const = default;
};

/// One zone block holds the record and all that it views, but for `gameName`.
struct fsPak_t {
    std::string_view osPath;
    std::string_view baseName;  // Without the directory and ".pk3".
    std::string_view gameName;  // While in the search path.

    int32_t sum;
    int32_t pureSum;
    int32_t crcFeed;             // The feed that `pureSum` was computed with.
    std::span<int32_t> crcList;  // The feed, then the CRC of each entry that is not empty.

    std::span<const fsPakEntry_t*> buckets;
    std::span<fsPakEntry_t> entries;  // In directory order.
    std::string_view names;           // The pool of the entries' names, each terminated.

    int32_t pakIndex;
    uint32_t refFlags;
    bool excluded;
    bool inHome;  // In a game directory of the home path, where downloads land: its scripts run restricted.

    fsZipReader_t* reader;    // Shared by handles; null while closed.
    fsHandle_t readerHolder;  // The handle whose entry is open on `reader`.
    int32_t openHandles;
    int32_t searchEntries;
    fsPak_t* idleNext;
    fsPak_t* idlePrev;

    ArchiveStamp stamp;
    bool cacheUsed;
    bool retired;  // Out of the cache, and alive only for its handles and search entries.
    int32_t cacheBucket;
    fsPak_t* cacheNext;
    fsPak_t* cachePrev;

    int32_t fileCount() const { return static_cast<int32_t>(entries.size()); }
};

/// A game path with its hash, to be looked up in many archives.
struct HashedName {
    explicit HashedName(std::string_view name) : text(name), hash(Com_HashName(name, 0)) {}

    std::string_view text;
    uint32_t hash;
};

/// The archive's last entry of that name or, given `after`, the one of the same name before it; or null.
const fsPakEntry_t* FS_FindPakEntry(const fsPak_t& pak, const HashedName& name, const fsPakEntry_t* after = nullptr);

/// An archive's directory, as read from the archive itself or from the cache file.
struct PakDirectory {
    /// Laid out as in the cache file.
    struct Entry {
        uint32_t nameOffset;  // Within `names`.
        uint32_t length;
        uint32_t dirPos;
    };

    std::string names;  // Each is terminated, and the whole is filled to a multiple of 4 bytes.
    std::vector<Entry> entries;
    std::vector<int32_t> crcs;
};

/// The usable entries up to the first damaged record, with a warning for each of an unsupported method.
PakDirectory FS_ReadPakDirectory(fsZipReader_t& reader, std::string_view osPath);

/// A new record without a reader, for `Z_Free`. The user's own scripts are left out, so that no archive replaces them.
fsPak_t& FS_BuildPak(std::string_view osPath, const PakDirectory& directory, int32_t checksumFeed);

/// Computes `pureSum` for the feed.
void FS_FeedPak(fsPak_t& pak, int32_t checksumFeed);
