/*
 * Turns an archive's central directory into a record that can be searched by game path.
 * FS_ReadPakDirectory gathers names, positions and CRCs into a PakDirectory, and FS_BuildPak sizes
 * one zone block from it, copies the names in normalised form and links the entries into hash
 * chains. FS_FindPakEntry walks those chains. `sum` depends on the CRCs alone, while `pureSum`
 * also covers the feed, so FS_FeedPak can renew it without a rebuild.
 */
#include "filesystem/archive/pak.h"

#include <algorithm>
#include <bit>

#include "base/checksum.h"
#include "base/text.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/names.h"

namespace {

constexpr std::size_t MIN_BUCKETS = 2;
// Both limits are powers of two, as the bucket count must be: FS_FindPakEntry picks a bucket with
// a mask.
constexpr std::size_t MAX_BUCKETS = 4096;

/// Hands out one zone block in pieces. Take them in order of falling alignment.
class BlockCarver {
public:
    explicit BlockCarver(int64_t size) : next_(Z_TagMalloc(size, TAG_PACK)) {}

    // Neither pads nor checks the end of the block, so the pieces taken must add up to the size
    // given to the constructor.
    template <typename T>
    std::span<T> take(std::size_t count) {
        T* const first = static_cast<T*>(next_);
        next_ = std::uninitialized_value_construct_n(first, count);
        return {first, count};
    }

private:
    void* next_;
};

std::string_view BaseNameOf(std::string_view osPath) {
    std::string_view name = osPath.substr(osPath.rfind('\\') + 1);
    FS_TrimSuffix(name, ".pk3");
    return name;
}

char Normalised(char c) { return ToLower(AsGamePathCharacter(c)); }

bool IsUserScript(std::string_view name) { return name == "autoexec.cfg" || name == "vxconfig.cfg"; }

int32_t ChecksumOf(std::span<const int32_t> words) {
    return static_cast<int32_t>(Com_MD4Checksum32(BytesOfArray(words)));
}

void LinkEntries(fsPak_t& pak, const PakDirectory& directory) {
    std::size_t count = 0;
    for (const PakDirectory::Entry& source : directory.entries) {
        const std::string_view name = TerminatedText(pak.names.substr(source.nameOffset));
        // The pool is already in lower case here, so "AutoExec.cfg" is left out as well.
        if (IsUserScript(name)) continue;
        // Each entry goes in at the head of its chain, so of two entries with one name the later
        // in the directory is found first.
        const fsPakEntry_t*& head = pak.buckets[Com_HashName(name, pak.buckets.size())];
        pak.entries[count] = {name, source.dirPos, source.length, head};
        head = &pak.entries[count++];
    }
    // Scripts that were left out leave unused slots at the end, which the view must not cover.
    pak.entries = pak.entries.first(count);
}

}  // namespace

const fsPakEntry_t* FS_FindPakEntry(const fsPak_t& pak, const HashedName& name, const fsPakEntry_t* after) {
    // `after` must come from this archive and have the same name, since the search simply goes on
    // down its chain.
    const fsPakEntry_t* entry = after ? after->next : pak.buckets[name.hash & (pak.buckets.size() - 1)];
    while (entry && FS_ComparePathNames(entry->name, name.text) != 0) entry = entry->next;
    return entry;
}

PakDirectory FS_ReadPakDirectory(fsZipReader_t& reader, std::string_view osPath) {
    PakDirectory directory;
    fsZipEntryInfo_t info{};
    ZipEntryName name;
    for (ZipResult result = FS_ZipFirstEntry(reader); result == ZIP_OK; result = FS_ZipNextEntry(reader)) {
        if (FS_ZipEntryInfo(reader, info, name) != ZIP_OK) break;
        if (!info.hasSupportedMethod()) {
            Com_Print("^3%s|%s: unsupported compression method %i\n", BaseNameOf(osPath), name, info.method);
            continue;
        }
        const auto nameOffset = static_cast<uint32_t>(directory.names.size());
        directory.entries.push_back({nameOffset, info.uncompressedSize, FS_ZipGetDirPos(reader)});
        directory.names.append(name.view()).push_back('\0');
        // Empty entries add no CRC, so `crcs` can be shorter than `entries` and the two do not
        // match by index.
        if (info.uncompressedSize != 0) directory.crcs.push_back(static_cast<int32_t>(info.crc));
    }
    directory.names.resize(RoundUp(directory.names.size(), 4));
    return directory;
}

fsPak_t& FS_BuildPak(std::string_view osPath, const PakDirectory& directory, int32_t checksumFeed) {
    const std::size_t entryCount = directory.entries.size();
    // 1000 entries get 1024 buckets, none get 2, and 5000 would get 8192 but are held to 4096.
    const std::size_t bucketCount = std::clamp(std::bit_ceil(entryCount), MIN_BUCKETS, MAX_BUCKETS);
    const std::size_t crcCount = 1 + directory.crcs.size();
    BlockCarver block(sizeof(fsPak_t) + bucketCount * sizeof(void*) + entryCount * sizeof(fsPakEntry_t) +
                      crcCount * sizeof(int32_t) + directory.names.size() + osPath.size());

    fsPak_t& pak = block.take<fsPak_t>(1).front();
    pak.buckets = block.take<const fsPakEntry_t*>(bucketCount);
    pak.entries = block.take<fsPakEntry_t>(entryCount);
    pak.crcList = block.take<int32_t>(crcCount);
    const std::span<char> names = block.take<char>(directory.names.size());
    const std::span<char> path = block.take<char>(osPath.size());

    std::ranges::copy(osPath, path.begin());
    pak.osPath = {path.data(), path.size()};
    pak.baseName = BaseNameOf(pak.osPath);

    // One character becomes one character, so the name offsets of the directory stay valid in the
    // copy.
    std::ranges::transform(directory.names, names.begin(), Normalised);
    pak.names = {names.data(), names.size()};
    LinkEntries(pak, directory);

    std::ranges::copy(directory.crcs, pak.crcList.begin() + 1);
    pak.sum = ChecksumOf(directory.crcs);
    // Must follow the copying of the CRCs, because `pureSum` is taken over the whole list.
    FS_FeedPak(pak, checksumFeed);
    return pak;
}

void FS_FeedPak(fsPak_t& pak, int32_t checksumFeed) {
    pak.crcFeed = checksumFeed;
    pak.crcList[0] = checksumFeed;
    pak.pureSum = ChecksumOf(pak.crcList);
}
