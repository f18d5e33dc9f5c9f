/*
 * Reads archive entries through handles, either with the archive's shared reader or with a clone
 * that belongs to one handle. The shared reader serves one entry at a time, and `readerHolder`
 * names the handle that last started an entry with it. Other handles on it cannot read until a
 * seek starts their entry again and takes the reader back. An open handle counts in `openHandles`
 * and keeps its archive out of the idle ring; closing undoes both.
 */
#include "filesystem/handles/archive_file.h"

#include <algorithm>
#include <array>

#include "filesystem/archive/cache.h"
#include "filesystem/archive/idle_ring.h"
#include "filesystem/file.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/names.h"
#include "filesystem/variables.h"

namespace {

bool HoldsReader(fsHandle_t handle) {
    const fsOpenFile_t& file = FS_Slot(handle);
    return file.ownReader || file.pak->readerHolder == handle;
}

/// What is known of the archive may come from a damaged cache file, or from before the archive was replaced.
bool IsCurrentRecord(const fsZipReader_t& reader, const fsPakEntry_t& entry) {
    // The record in the archive must agree in both length and name, since the stored position
    // could now point at another entry.
    fsZipEntryInfo_t info{};
    ZipEntryName name;
    return FS_ZipEntryInfo(reader, info, name) == ZIP_OK && info.uncompressedSize == entry.length &&
           FS_ComparePathNames(name, entry.name) == 0;
}

/// Starts the handle's entry from its beginning.
bool Rewind(fsHandle_t handle) {
    const fsOpenFile_t& file = FS_Slot(handle);
    fsZipReader_t& reader = *file.reader;
    // Claimed before the current entry is closed, so the former holder gets `ZIP_NOT_OPEN` from
    // here on and not this entry's data.
    if (!file.ownReader) file.pak->readerHolder = handle;
    FS_ZipCloseEntry(reader);
    return FS_ZipSetDirPos(reader, file.entry->dirPos) == ZIP_OK && IsCurrentRecord(reader, *file.entry) &&
           FS_ZipOpenEntry(reader) == ZIP_OK;
}

// Moves forward by reading and throwing away. Skipping 150000 bytes takes full reads of 65536,
// 65536 and 18928; the end of the entry or an error stops it early.
void Discard(fsZipReader_t& reader, int64_t count) {
    std::array<uint8_t, 65536> scrap;
    while (count > 0) {
        const int32_t read = FS_ZipReadEntry(reader, std::span(scrap).first(std::min<int64_t>(count, scrap.size())));
        if (read <= 0) return;
        count -= read;
    }
}

OpenedFile ReportUnreadable(const fsPak_t& pak, const fsPakEntry_t& entry) {
    Com_Print("^1Error opening %s@%s\n", pak.baseName, entry.name);
    return {};
}

}  // namespace

OpenedFile FS_OpenArchiveFile(fsPak_t& pak, const fsPakEntry_t& entry, bool ownReader) {
    // Found before anything is opened or counted, so a full table raises its error with nothing to
    // undo.
    const fsHandle_t handle = FS_HandleForFile();
    if (!pak.reader) pak.reader = FS_ZipOpen(pak.osPath);
    if (!pak.reader) return ReportUnreadable(pak, entry);
    fsZipReader_t* reader = ownReader ? FS_ZipCloneReader(pak.osPath, *pak.reader) : pak.reader;
    if (!reader) {
        // This call may have opened the shared reader, and there is no handle whose closing would
        // hand the archive to the ring.
        FS_IdleRingAdd(pak);
        Com_Print("^1Couldn't reopen %s", pak.osPath);
        return {};
    }

    FS_IdleRingRemove(pak);
    ++pak.openHandles;
    // Filled before `Rewind`, which works on the slot. If that fails, `FS_FreeSlot` then finds
    // what it needs to give back the reader and the count.
    FS_Slot(handle) = {.pak = &pak, .entry = &entry, .reader = reader, .ownReader = ownReader};
    FS_Slot(handle).name = entry.name;
    if (!Rewind(handle)) {
        FS_FreeSlot(handle);
        return ReportUnreadable(pak, entry);
    }
    FS_DebugPrint("FS_FOpenFileRead: %s (found in '%s')\n", entry.name, pak.osPath);
    fsLastPakIndex = pak.pakIndex;
    return {handle, static_cast<int32_t>(entry.length)};
}

int32_t FS_ReadArchiveFile(fsHandle_t handle, MutableBytes buffer) {
    return HoldsReader(handle) ? FS_ZipReadEntry(*FS_Slot(handle).reader, buffer) : ZIP_NOT_OPEN;
}

int32_t FS_TellArchiveFile(fsHandle_t handle) {
    return HoldsReader(handle) ? FS_ZipTellEntry(*FS_Slot(handle).reader) : ZIP_NOT_OPEN;
}

void FS_SeekArchiveFile(fsHandle_t handle, int64_t position) {
    const int64_t target = std::max<int64_t>(position, 0);
    const int64_t current = FS_TellArchiveFile(handle);
    // From position 500, a seek to 800 discards 300 bytes, while a seek to 200 starts the entry
    // again and discards 200. A handle that lost the shared reader always starts again.
    if (current >= 0 && target >= current) {
        Discard(*FS_Slot(handle).reader, target - current);
    } else if (Rewind(handle)) {
        Discard(*FS_Slot(handle).reader, target);
    }
}

void FS_CloseArchiveFile(fsHandle_t handle) {
    const fsOpenFile_t& file = FS_Slot(handle);
    fsPak_t& pak = *file.pak;
    if (file.ownReader) {
        FS_ZipClose(file.reader);
    } else if (HoldsReader(handle)) {
        // Only the holder may close the entry; otherwise another handle's reading would be cut
        // off.
        FS_ZipCloseEntry(*file.reader);
    }
    --pak.openHandles;
    FS_IdleRingAdd(pak);
    // May free the archive, so it comes last and `pak` must not be used afterwards.
    FS_FreePakIfAbandoned(pak);
}
