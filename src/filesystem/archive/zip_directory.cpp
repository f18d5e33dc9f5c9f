// Opening an archive and walking its central directory.
#include <array>

#include "core/zone.h"
#include "filesystem/archive/zip_reader.h"
#include "filesystem/stream.h"

namespace {

constexpr std::string_view END_SIGNATURE = "PK\5\6";
constexpr int END_RECORD_SIZE = 22;
constexpr int MAX_COMMENT_LENGTH = 65535;

constexpr uint32_t DIRECTORY_SIGNATURE = 0x02014B50;
constexpr int DIRECTORY_RECORD_SIZE = 46;

bool ReadEndRecord(fsZipReader_t& reader) {
    std::array<uint8_t, END_RECORD_SIZE> bytes;
    reader.endPos = FS_ZipFindEnd(reader.stream);
    // `bytesBefore` is still zero here, so readAt takes `endPos` as the plain file position that
    // it is.
    if (reader.endPos == 0 || !reader.readAt(reader.endPos, bytes)) return false;

    ByteReader record(bytes);
    record.skip(END_SIGNATURE.size());
    const uint16_t thisDisk = record.u16();
    const uint16_t directoryDisk = record.u16();
    const uint16_t entriesOnThisDisk = record.u16();
    reader.entryCount = record.u16();
    reader.dirSize = record.u32();
    reader.dirOffset = record.u32();
    reader.commentLength = record.u16();
    // The directory should end where the end record starts, and any gap is data put before the
    // archive. With the end record at 6000, an offset of 4500 and a size of 500, 1000 bytes come
    // before it. A negative result means that the directory cannot fit, and the archive is
    // refused.
    reader.bytesBefore = reader.endPos - reader.dirOffset - reader.dirSize;
    return thisDisk == 0 && directoryDisk == 0 && entriesOnThisDisk == reader.entryCount && reader.bytesBefore >= 0;
}

ZipResult ReadDirectoryRecord(fsZipReader_t& reader) {
    std::array<uint8_t, DIRECTORY_RECORD_SIZE> bytes;
    if (!reader.readAt(reader.dirPos, bytes)) return ZIP_IO_ERROR;

    ByteReader record(bytes);
    if (record.u32() != DIRECTORY_SIGNATURE) return ZIP_BAD_ARCHIVE;
    // Braced initialisers run from left to right, so the fields must stay in the order of the
    // record on disk.
    reader.info = {
        .versionMadeBy = record.u16(),
        .versionNeeded = record.u16(),
        .flags = record.u16(),
        .method = record.u16(),
        .dosDateTime = record.u32(),
        .crc = record.u32(),
        .compressedSize = record.u32(),
        .uncompressedSize = record.u32(),
        .nameLength = record.u16(),
        .extraLength = record.u16(),
        .commentLength = record.u16(),
        .startDisk = record.u16(),
        .internalAttributes = record.u16(),
        .externalAttributes = record.u32(),
    };
    reader.localHeaderOffset = record.u32();
    return ZIP_OK;
}

/// A lasting copy of `state` that owns the stream.
fsZipReader_t* NewReader(const fsZipReader_t& state, StreamPtr stream) {
    auto* reader = Z_New<fsZipReader_t>();
    *reader = state;
    // The copied stream and open entry belong to `state`, so both are replaced; otherwise two
    // readers would close the same ones.
    reader->stream = stream.release();
    reader->open = nullptr;
    return reader;
}

}  // namespace

bool fsZipReader_t::readAt(int64_t offset, MutableBytes buffer) const {
    return Sys_SeekStream(stream, bytesBefore + offset, SEEK_SET) && ReadExactly(stream, buffer);
}

int64_t FS_ZipFindEnd(std::FILE* stream) {
    constexpr int64_t STEP = 1024;
    // Neighbouring windows share three bytes, so a signature that straddles their border is seen
    // whole in one of them.
    constexpr int64_t OVERLAP = END_SIGNATURE.size() - 1;

    if (!Sys_SeekStream(stream, 0, SEEK_END)) return 0;
    const int64_t size = Sys_TellStream(stream);
    // The record is 22 bytes and its comment at most 65535, so it cannot start more than 65557
    // bytes before the end of the file.
    const int64_t earliest = std::max<int64_t>(0, size - END_RECORD_SIZE - MAX_COMMENT_LENGTH);
    std::array<uint8_t, STEP + OVERLAP> buffer;
    // Goes backwards from the end of the file. With 3000 bytes the windows are 1973 to 3000, 949
    // to 1976 and 0 to 952. A rest of three bytes or fewer cannot hold the signature, which ends
    // the search.
    for (int64_t end = size; end - earliest > OVERLAP; end -= STEP) {
        const int64_t start = std::max(earliest, end - STEP - OVERLAP);
        const MutableBytes window = std::span(buffer).first(end - start);
        if (!Sys_SeekStream(stream, start, SEEK_SET) || !ReadExactly(stream, window)) return 0;
        const std::size_t hit = AsText(window).rfind(END_SIGNATURE);
        if (hit != std::string_view::npos) return start + static_cast<int64_t>(hit);
    }
    return 0;
}

fsZipReader_t* FS_ZipOpen(std::string_view osPath) {
    StreamPtr stream = OpenStream(osPath, "rb");
    // `state` only borrows the stream. When the end record is refused, `stream` still owns it and
    // closes it on return.
    fsZipReader_t state{.stream = stream.get()};
    return stream && ReadEndRecord(state) ? NewReader(state, std::move(stream)) : nullptr;
}

fsZipReader_t* FS_ZipCloneReader(std::string_view osPath, const fsZipReader_t& reader) {
    StreamPtr stream = OpenStream(osPath, "rb");
    // The directory fields are copied from `reader`, so the end record is not searched for again.
    return stream ? NewReader(reader, std::move(stream)) : nullptr;
}

void FS_ZipClose(fsZipReader_t* reader) {
    // The open entry can be reached only through the reader, so it has to go first.
    FS_ZipCloseEntry(*reader);
    std::fclose(reader->stream);
    Z_Free(reader);
}

ZipResult FS_ZipSetDirPos(fsZipReader_t& reader, uint32_t dirPos) {
    reader.dirPos = dirPos;
    const ZipResult result = ReadDirectoryRecord(reader);
    // After a failure `info` may still describe the record before. The flag makes the calls that
    // use it refuse until another record is read.
    reader.entryValid = result == ZIP_OK;
    return result;
}

ZipResult FS_ZipFirstEntry(fsZipReader_t& reader) {
    if (FS_ZipEntryCount(reader) == 0) return ZIP_NO_ENTRY;
    // FS_ZipSetDirPos leaves this number alone, so a walk with FS_ZipNextEntry has to begin here.
    reader.entryNumber = 0;
    return FS_ZipSetDirPos(reader, reader.dirOffset);
}

ZipResult FS_ZipNextEntry(fsZipReader_t& reader) {
    if (!reader.entryValid || reader.entryNumber + 1 >= FS_ZipEntryCount(reader)) return ZIP_NO_ENTRY;
    ++reader.entryNumber;
    const fsZipEntryInfo_t& info = reader.info;
    // Name, extra field and comment follow the fixed part. With a name of 12 bytes and nothing
    // else, the next record is 58 bytes on.
    const uint32_t recordSize = DIRECTORY_RECORD_SIZE + info.nameLength + info.extraLength + info.commentLength;
    return FS_ZipSetDirPos(reader, reader.dirPos + recordSize);
}

ZipResult FS_ZipEntryInfo(const fsZipReader_t& reader, fsZipEntryInfo_t& info, ZipEntryName& name) {
    if (!reader.entryValid) return ZIP_NO_ENTRY;
    info = reader.info;
    // Only the copy is cut: `info.nameLength` keeps the full length, which FS_ZipNextEntry needs
    // for its step.
    const std::span<char> text = name.buffer().first(std::min<std::size_t>(info.nameLength, name.capacity()));
    name.truncate(text.size());
    return reader.readAt(int64_t{reader.dirPos} + DIRECTORY_RECORD_SIZE, BytesOfArray(text)) ? ZIP_OK : ZIP_IO_ERROR;
}
