// Reading zip archives: one disk, stored or deflated entries, no encryption and no zip64. Nothing here raises an error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/bytes.h"

/// Reading an entry may also give one of zlib's negative codes.
enum ZipResult : int32_t {
    ZIP_OK = 0,
    ZIP_IO_ERROR = -1,
    ZIP_NO_ENTRY = -100,
    ZIP_NOT_OPEN = -102,
    ZIP_BAD_ARCHIVE = -103,
    ZIP_NO_MEMORY = -104,
};

enum ZipMethod : uint32_t { ZIP_STORED = 0, ZIP_DEFLATED = 8 };

/// What the central directory says of an entry.
struct fsZipEntryInfo_t {
    uint32_t versionMadeBy;
    uint32_t versionNeeded;
    uint32_t flags;
    uint32_t method;
    uint32_t dosDateTime;
    uint32_t crc;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint32_t nameLength;
    uint32_t extraLength;
    uint32_t commentLength;
    uint32_t startDisk;
    uint32_t internalAttributes;
    uint32_t externalAttributes;

    bool hasSupportedMethod() const { return method == ZIP_STORED || method == ZIP_DEFLATED; }
};

/// Longer names are cut.
using ZipEntryName = FixedString<256>;

struct fsZipEntryRead_t;

/// An open archive with one current directory record, and at most one entry being read.
struct fsZipReader_t {
    std::FILE* stream;
    uint32_t entryCount;
    uint32_t commentLength;
    int64_t bytesBefore;  // Whatever precedes the archive in its file; the archive's offsets do not count it.
    uint32_t entryNumber;
    uint32_t dirPos;
    bool entryValid;
    int64_t endPos;
    uint32_t dirSize;
    uint32_t dirOffset;
    fsZipEntryInfo_t info;
    uint32_t localHeaderOffset;
    fsZipEntryRead_t* open;

    /// Fills `buffer` from an offset of the archive.
    bool readAt(int64_t offset, MutableBytes buffer) const;
};

/// Null when the file is no such archive.
fsZipReader_t* FS_ZipOpen(std::string_view osPath);

/// A second reader of the same archive, with a stream of its own and no open entry; or null.
fsZipReader_t* FS_ZipCloneReader(std::string_view osPath, const fsZipReader_t& reader);

void FS_ZipClose(fsZipReader_t* reader);

/// The position of the last end record's signature; 0 when there is none.
int64_t FS_ZipFindEnd(std::FILE* stream);

inline uint32_t FS_ZipEntryCount(const fsZipReader_t& reader) { return reader.entryCount; }

/// Each makes a directory record the current one.
ZipResult FS_ZipFirstEntry(fsZipReader_t& reader);
ZipResult FS_ZipNextEntry(fsZipReader_t& reader);
ZipResult FS_ZipSetDirPos(fsZipReader_t& reader, uint32_t dirPos);

inline uint32_t FS_ZipGetDirPos(const fsZipReader_t& reader) { return reader.dirPos; }

/// The current record's fields and name.
ZipResult FS_ZipEntryInfo(const fsZipReader_t& reader, fsZipEntryInfo_t& info, ZipEntryName& name);

/// Starts reading the current entry, in place of the one that was open.
ZipResult FS_ZipOpenEntry(fsZipReader_t& reader);

/// The number of bytes delivered, or a negative code, which every later read repeats. The CRC is not verified.
int32_t FS_ZipReadEntry(fsZipReader_t& reader, MutableBytes buffer);

/// The number of bytes delivered so far, or `ZIP_NOT_OPEN`.
int32_t FS_ZipTellEntry(const fsZipReader_t& reader);

void FS_ZipCloseEntry(fsZipReader_t& reader);
