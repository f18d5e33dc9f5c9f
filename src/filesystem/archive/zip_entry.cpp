// Reading one entry of an archive, from its start onwards.
#include <zlib.h>

#include <array>
#include <optional>
#include <utility>

#include "core/zone.h"
#include "filesystem/archive/zip_reader.h"
#include "filesystem/stream.h"

// The state of one entry between reads. Compressed bytes go from the stream into `input`, and from
// there, copied or inflated, straight into the caller's buffer.
struct fsZipEntryRead_t {
    uint32_t method = ZIP_STORED;
    int64_t dataPos = 0;  // Of the next byte to go into `input`.
    // Counts what is still in the archive, not what already waits in `input`.
    uint32_t compressedLeft = 0;
    uint32_t uncompressedLeft = 0;
    int32_t delivered = 0;
    // The first failure stays here, since the cursors cannot be trusted to continue after it.
    int32_t error = ZIP_OK;

    /// Its input and output cursors serve stored entries too.
    z_stream inflater{};
    std::array<uint8_t, 65536> input;

    /// All of zlib's memory, so that it never calls the zone, whose errors could not unwind through it.
    std::size_t arenaUsed = 0;
    // 64 KiB, in words of 8 bytes so that each piece handed to zlib is aligned.
    std::array<uint64_t, 8192> arena;
};

namespace {

constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
constexpr int LOCAL_HEADER_SIZE = 30;

constexpr uint32_t FLAG_ENCRYPTED = 0x1;
constexpr uint32_t FLAG_SIZES_FOLLOW_DATA = 0x8;

/// Where the current entry's data begins; none unless its local header agrees with the directory.
std::optional<int64_t> FindData(const fsZipReader_t& reader) {
    std::array<uint8_t, LOCAL_HEADER_SIZE> bytes;
    if (!reader.readAt(reader.localHeaderOffset, bytes)) return std::nullopt;

    ByteReader header(bytes);
    const uint32_t signature = header.u32();
    header.skip(2);  // The version needed.
    const uint32_t flags = header.u16();
    const uint32_t method = header.u16();
    header.skip(4);  // The time and date.
    // The braces fix the order of the three reads: CRC, compressed size, uncompressed size.
    const std::array crcAndSizes{header.u32(), header.u32(), header.u32()};
    const uint32_t nameLength = header.u16();
    const uint32_t extraLength = header.u16();

    const fsZipEntryInfo_t& info = reader.info;
    if (signature != LOCAL_SIGNATURE || method != info.method || nameLength != info.nameLength) return std::nullopt;
    const bool sizesAgree = crcAndSizes == std::array{info.crc, info.compressedSize, info.uncompressedSize};
    // A writer that did not know the sizes in advance sets this flag and puts them after the data.
    // The directory's values then count alone.
    if (!sizesAgree && !(flags & FLAG_SIZES_FOLLOW_DATA)) return std::nullopt;
    // The extra field here may differ in length from the directory's, so the local length must be
    // used.
    return int64_t{reader.localHeaderOffset} + LOCAL_HEADER_SIZE + nameLength + extraLength;
}

bool IsReadable(const fsZipEntryInfo_t& info) {
    return info.hasSupportedMethod() && !(info.flags & FLAG_ENCRYPTED) && info.uncompressedSize <= MAX_FILE_LENGTH;
}

void* AllocateFromArena(void* opaque, unsigned count, unsigned size) {
    auto& entry = *static_cast<fsZipEntryRead_t*>(opaque);
    // 3 items of 5 bytes make 15, which take 2 words.
    const std::size_t words = RoundUp(std::size_t{count} * size, sizeof(uint64_t)) / sizeof(uint64_t);
    // Null makes zlib report a lack of memory, either in StartInflater or, as it allocates its
    // window later, from a read.
    if (words > entry.arena.size() - entry.arenaUsed) return nullptr;
    return entry.arena.data() + std::exchange(entry.arenaUsed, entry.arenaUsed + words);
}

/// The arena goes with the entry, so the inflater needs no ending.
bool StartInflater(fsZipEntryRead_t& entry) {
    entry.inflater.opaque = &entry;
    entry.inflater.zalloc = AllocateFromArena;
    entry.inflater.zfree = [](void*, void*) {};
    // Negative window bits tell zlib to expect bare deflate data, without its own header and
    // trailer, as zip archives hold it.
    constexpr int RAW_DEFLATE = -MAX_WBITS;
    return inflateInit2(&entry.inflater, RAW_DEFLATE) == Z_OK;
}

// Overwrites `input` from its start, so it may run only when the bytes there are used up.
bool RefillInput(const fsZipReader_t& reader, fsZipEntryRead_t& entry) {
    const uint32_t count = std::min<std::size_t>(entry.compressedLeft, entry.input.size());
    if (!reader.readAt(entry.dataPos, std::span(entry.input).first(count))) return false;
    entry.dataPos += count;
    entry.compressedLeft -= count;
    entry.inflater.next_in = entry.input.data();
    entry.inflater.avail_in = count;
    return true;
}

int32_t CopyStored(z_stream& cursors) {
    const uint32_t count = std::min(cursors.avail_in, cursors.avail_out);
    // The input has run out though the caller is owed more. Without this, Fill would loop for
    // ever.
    if (count == 0) return ZIP_BAD_ARCHIVE;
    cursors.next_out = std::copy_n(cursors.next_in, count, cursors.next_out);
    cursors.next_in += count;
    cursors.avail_in -= count;
    cursors.avail_out -= count;
    return ZIP_OK;
}

int32_t Inflate(z_stream& inflater) {
    const int result = inflate(&inflater, Z_SYNC_FLUSH);
    // Z_BUF_ERROR means that no progress was possible, and an end with room left means that the
    // data is shorter than the directory says.
    const bool endedEarly = result == Z_BUF_ERROR || (result == Z_STREAM_END && inflater.avail_out > 0);
    // Z_STREAM_END, which is 1, becomes 0 when the buffer is full, while zlib's negative codes
    // pass through.
    return endedEarly ? ZIP_BAD_ARCHIVE : std::min(result, Z_OK);
}

/// Delivers exactly as much as `buffer` holds, or fails.
int32_t Fill(const fsZipReader_t& reader, fsZipEntryRead_t& entry, MutableBytes buffer) {
    z_stream& cursors = entry.inflater;
    cursors.next_out = buffer.data();
    cursors.avail_out = buffer.size();
    while (cursors.avail_out > 0) {
        if (cursors.avail_in == 0 && entry.compressedLeft > 0 && !RefillInput(reader, entry)) return ZIP_IO_ERROR;
        const int32_t result = entry.method == ZIP_STORED ? CopyStored(cursors) : Inflate(cursors);
        if (result != ZIP_OK) return result;
    }
    return ZIP_OK;
}

}  // namespace

ZipResult FS_ZipOpenEntry(fsZipReader_t& reader) {
    // Comes before the checks, so after a failure no entry is open, not even the one before.
    FS_ZipCloseEntry(reader);
    if (!reader.entryValid) return ZIP_NOT_OPEN;
    const std::optional<int64_t> dataPos = FindData(reader);
    if (!dataPos || !IsReadable(reader.info)) return ZIP_BAD_ARCHIVE;

    // Default-initialised, which spares clearing the two large arrays.
    ZonePtr<fsZipEntryRead_t> entry(new (Z_TagMalloc(sizeof(fsZipEntryRead_t), TAG_GENERAL)) fsZipEntryRead_t);
    entry->method = reader.info.method;
    entry->dataPos = *dataPos;
    entry->compressedLeft = reader.info.compressedSize;
    entry->uncompressedLeft = reader.info.uncompressedSize;
    if (entry->method == ZIP_DEFLATED && !StartInflater(*entry)) return ZIP_NO_MEMORY;
    // Until this point `entry` owns the block and frees it on an early return.
    reader.open = entry.release();
    return ZIP_OK;
}

int32_t FS_ZipReadEntry(fsZipReader_t& reader, MutableBytes buffer) {
    if (!reader.open) return ZIP_NOT_OPEN;
    fsZipEntryRead_t& entry = *reader.open;
    // An entry of 100 bytes read with a buffer of 64 gives 64, 36 and then 0, which marks its end.
    const auto count = static_cast<int32_t>(std::min<std::size_t>(buffer.size(), entry.uncompressedLeft));
    // On failure the buffer may be partly written, but neither counter moves.
    if (entry.error == ZIP_OK) entry.error = Fill(reader, entry, buffer.first(count));
    if (entry.error != ZIP_OK) return entry.error;
    entry.uncompressedLeft -= count;
    entry.delivered += count;
    return count;
}

int32_t FS_ZipTellEntry(const fsZipReader_t& reader) { return reader.open ? reader.open->delivered : ZIP_NOT_OPEN; }

void FS_ZipCloseEntry(fsZipReader_t& reader) {
    if (reader.open) Z_Free(std::exchange(reader.open, nullptr));
}
