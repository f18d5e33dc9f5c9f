// Reading, writing and seeking through a handle.
#include "core/error.h"
#include "filesystem/file.h"
#include "filesystem/handles/archive_file.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/search/search_path.h"
#include "filesystem/stream.h"

namespace {

/// A pipe or a slow device may move nothing once and then go on.
constexpr int EMPTY_TRANSFERS_TO_GIVE_UP = 2;

/// Reads until all has come or nothing comes any more, and returns the count.
std::size_t ReadPatiently(MutableBytes bytes, std::FILE* stream) {
    std::size_t done = 0;
    for (int emptyTransfers = 0; done < bytes.size() && emptyTransfers < EMPTY_TRANSFERS_TO_GIVE_UP;) {
        const std::size_t moved = std::fread(&bytes[done], 1, bytes.size() - done, stream);
        if (moved == 0) ++emptyTransfers;
        done += moved;
    }
    return done;
}

bool IsInArchive(fsHandle_t handle) {
    const fsOpenFile_t* file = FS_FindOpenFile(handle);
    return file && file->inArchive();
}

template <typename T>
T ByOrigin(fsSeekOrigin_t origin, T current, T end, T start) {
    if (!IsIndex(origin, 3)) Com_RaiseError(ERR_FATAL, "Bad origin in FS_Seek");
    return origin == FSSEEK_CURRENT ? current : origin == FSSEEK_END ? end : start;
}

int32_t Narrowed(int64_t position) { return position <= INT32_MAX ? static_cast<int32_t>(position) : -1; }

}  // namespace

int32_t FS_Read(MutableBytes buffer, fsHandle_t handle) {
    FS_RequireReady();
    const fsOpenFile_t* file = FS_FindOpenFile(handle);
    if (!file) return 0;
    if (file->inArchive()) return FS_ReadArchiveFile(handle, buffer);
    return static_cast<int32_t>(ReadPatiently(buffer, file->stream));
}

int32_t FS_Write(Bytes data, fsHandle_t handle) {
    FS_RequireReady();
    std::FILE* stream = FS_FileForHandle(handle);
    // Never tried again: a stream whose flush failed drops its buffer and would accept the rest as if all were well.
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), stream) < data.size()) {
        Com_Print("FS_Write: 0 bytes written\n");
        return 0;
    }
    if (FS_Slot(handle).flushEachWrite && std::fflush(stream) != 0) {
        Com_Print("FS_Write: -1 bytes written\n");
        return 0;
    }
    return static_cast<int32_t>(data.size());
}

int32_t FS_Seek(fsHandle_t handle, int32_t offset, fsSeekOrigin_t origin) {
    FS_RequireReady();
    if (!IsInArchive(handle)) {
        std::FILE* stream = FS_FileForHandle(handle);
        return Sys_SeekStream(stream, offset, ByOrigin(origin, SEEK_CUR, SEEK_END, SEEK_SET)) ? 0 : -1;
    }
    const int64_t from = ByOrigin<int64_t>(origin, FS_TellArchiveFile(handle), FS_Slot(handle).entry->length, 0);
    // A handle that has lost the shared reader has no current position to go from.
    if (from >= 0) FS_SeekArchiveFile(handle, from + offset);
    return offset;
}

int32_t FS_TellHandle(fsHandle_t handle) {
    return IsInArchive(handle) ? FS_TellArchiveFile(handle) : Narrowed(Sys_TellStream(FS_FileForHandle(handle)));
}

void FS_FlushHandle(fsHandle_t handle) {
    const fsOpenFile_t* file = FS_FindOpenFile(handle);
    if (file && file->stream) std::fflush(file->stream);
}

void FS_SetUnbuffered(fsHandle_t handle) { std::setvbuf(FS_FileForHandle(handle), nullptr, _IONBF, 0); }

int32_t FS_HandleFileSize(fsHandle_t handle) { return Narrowed(StreamSize(FS_FileForHandle(handle))); }
