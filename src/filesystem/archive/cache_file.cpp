// After the magic number, each record is: the header below, the path, the names, the entries, the CRCs, extra bytes.
#include "filesystem/archive/cache_file.h"

#include <algorithm>

#include "filesystem/archive/cache.h"
#include "filesystem/locations.h"
#include "filesystem/stream.h"
#include "filesystem/variables.h"

namespace {

constexpr uint32_t CACHE_MAGIC = 0x375C0000;
constexpr int ALIGNMENT = 4;
constexpr int MAX_PATH_LENGTH = RoundUp<int>(sizeof(OSPath), ALIGNMENT);

/// Reading this many archives afresh at each start costs less than rewriting the file.
constexpr int TOLERATED_CHANGES = 7;

static_assert(sizeof(PakDirectory::Entry) == 12);

/// A record holds no more CRCs than entries, the feed aside. An archive's configuration files at its top count among
/// its CRCs but have no entries, so its record may break that; the reader would refuse it and read no further, so the
/// writer leaves it out and the archive is read afresh at each start.
bool HasRoomForCrcs(int32_t fileCount, int32_t crcCount) { return crcCount > 0 && crcCount - 1 <= fileCount; }

bool fsCacheLoaded = false;
bool fsCacheCurrent = true;

struct RecordHeader {
    int32_t pathLength;
    int32_t namesLength;
    int32_t fileCount;
    int32_t crcCount;  // Counts the feed, which is not stored.
    int32_t extraLength;
    ArchiveStamp stamp;

    bool isPlausible() const {
        const auto isAligned = [](int32_t length) { return length >= 0 && length % ALIGNMENT == 0; };
        return isAligned(pathLength) && isAligned(namesLength) && isAligned(extraLength) &&
               pathLength <= MAX_PATH_LENGTH && fileCount >= 0 && fileCount <= namesLength &&
               HasRoomForCrcs(fileCount, crcCount);
    }
};

RecordHeader ReadHeader(ByteReader& file) {
    RecordHeader header{file.i32(), file.i32(), file.i32(), file.i32(), file.i32()};
    header.stamp.ctime = file.i64();
    header.stamp.mtime = file.i64();
    header.stamp.size = file.i32();
    return header;
}

void WriteHeader(ByteWriter& file, const RecordHeader& header) {
    for (const int32_t count :
         {header.pathLength, header.namesLength, header.fileCount, header.crcCount, header.extraLength}) {
        file.i32(count);
    }
    file.i64(header.stamp.ctime);
    file.i64(header.stamp.mtime);
    file.i32(header.stamp.size);
}

template <PlainRecord T>
std::vector<T> CopyRecords(Bytes bytes) {
    std::vector<T> records(bytes.size() / sizeof(T));
    std::ranges::copy(bytes, BytesOfArray(std::span(records)).begin());
    return records;
}

/// Whether each entry's name begins and ends within the pool, and is no longer than an archive's reader gives.
bool HasSoundNames(const PakDirectory& directory) {
    const std::string_view names = directory.names;
    return names.ends_with('\0') && std::ranges::all_of(directory.entries, [&](const PakDirectory::Entry& entry) {
               return names.find('\0', entry.nameOffset) - entry.nameOffset <= ZipEntryName::capacity();
           });
}

void WriteRecord(ByteWriter& file, const fsPak_t& pak) {
    const int32_t pathLength = RoundUp(static_cast<int32_t>(pak.osPath.size()) + 1, ALIGNMENT);
    WriteHeader(file, {pathLength, static_cast<int32_t>(pak.names.size()), pak.fileCount(),
                       static_cast<int32_t>(pak.crcList.size()), 0, pak.stamp});
    file.text(pak.osPath);
    file.zeros(pathLength - pak.osPath.size());
    file.text(pak.names);
    for (const fsPakEntry_t& entry : pak.entries) {
        const auto nameOffset = static_cast<uint32_t>(entry.name.data() - pak.names.data());
        file.write(PakDirectory::Entry{nameOffset, entry.length, entry.dirPos});
    }
    file.bytes(BytesOfArray(pak.crcList.subspan(1)));
}

OSPath CacheFilePath() { return FS_MakeOSPath(FS_HomeOrBasePath(), "pk3cache.dat"); }

/// Empty when it cannot be read.
std::vector<uint8_t> ReadCacheFile() {
    const StreamPtr stream = OpenStream(CacheFilePath(), "rb");
    if (!stream) return {};
    std::vector<uint8_t> contents(std::clamp<int64_t>(StreamSize(stream.get()), 0, MAX_FILE_LENGTH));
    if (!ReadExactly(stream.get(), contents)) contents.clear();
    return contents;
}

bool WriteCacheFile(std::span<fsPak_t* const> paks) {
    std::vector<uint8_t> contents;
    ByteWriter file(contents);
    file.u32(CACHE_MAGIC);
    for (const fsPak_t* pak : paks) {
        if (HasRoomForCrcs(pak->fileCount(), static_cast<int32_t>(pak->crcList.size()))) WriteRecord(file, *pak);
    }

    StreamPtr stream = OpenStream(CacheFilePath(), "wb");
    return stream && WriteExactly(stream.get(), contents) && std::fclose(stream.release()) == 0;
}

}  // namespace

bool FS_ReadCacheRecord(ByteReader& file) {
    const RecordHeader header = ReadHeader(file);
    if (!header.isPlausible()) return false;
    const std::string_view paddedPath = AsText(file.bytes(header.pathLength));
    const Bytes names = file.bytes(header.namesLength);
    const Bytes entries = file.bytes(header.fileCount * int64_t{sizeof(PakDirectory::Entry)});
    const Bytes crcs = file.bytes((header.crcCount - 1) * int64_t{sizeof(int32_t)});
    file.skip(header.extraLength);
    if (file.overran() || !paddedPath.ends_with('\0')) return false;

    const std::string_view osPath = TerminatedText(paddedPath);
    if (FS_StampOf(osPath) != header.stamp) {
        ++fsCacheCounters.skipped;
        return true;
    }

    const PakDirectory directory{std::string(AsText(names)), CopyRecords<PakDirectory::Entry>(entries),
                                 CopyRecords<int32_t>(crcs)};
    if (!HasSoundNames(directory)) return false;
    fsPak_t& pak = FS_BuildPak(osPath, directory, fsChecksumFeed);
    pak.stamp = header.stamp;
    FS_CacheInsertPak(pak);
    ++fsCacheCounters.found;
    return true;
}

void FS_LoadCacheFile() {
    if (fsCacheLoaded) return;
    fsCacheCounters.found = fsCacheCounters.skipped = 0;
    const std::vector<uint8_t> contents = ReadCacheFile();
    ByteReader file(contents);
    if (file.u32() != CACHE_MAGIC) return;

    bool intact = true;
    while (intact && !file.atEnd()) intact = FS_ReadCacheRecord(file);
    fsCacheCurrent = intact;
    fsCacheLoaded = true;
    Com_Print("...found %i cached paks\n", fsCacheCounters.found);
}

void FS_SyncCacheFile(std::span<fsPak_t* const> paks) {
    CacheCounters& counters = fsCacheCounters;
    if (!fsCacheLoaded) {
        Com_DevPrint("synced FS cache on startup\n");
        fsCacheLoaded = true;
    } else if (counters.readed + counters.released + counters.skipped > TOLERATED_CHANGES) {
        Com_DevPrint("synced FS cache on readed=%i, released=%i, skipped=%i\n", counters.readed, counters.released,
                     counters.skipped);
    } else if (fsCacheCurrent) {
        return;
    }
    fsCacheCurrent = WriteCacheFile(paks);
    if (fsCacheCurrent) counters.readed = counters.released = counters.skipped = 0;
}

void FS_ForgetCacheFile() {
    fsCacheLoaded = false;
    fsCacheCurrent = true;
}
