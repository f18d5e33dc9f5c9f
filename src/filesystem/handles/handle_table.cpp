/*
 * Keeps open files in one fixed array whose index is the handle, which lets 0 stand for failure. A
 * slot is taken once it has a stream or an archive; `FS_HandleForFile` reserves nothing, so two
 * calls without filling the slot between them give the same number. The closing functions here all
 * end in `FS_FreeSlot`, which closes by kind and resets the slot.
 */
#include "filesystem/handles/handle_table.h"

#include <array>

#include "core/error.h"
#include "filesystem/file.h"
#include "filesystem/handles/archive_file.h"
#include "filesystem/search/search_path.h"
#include "platform/file_operations.h"

namespace {

/// Slot 0 is never used.
std::array<fsOpenFile_t, MAX_FILE_HANDLES> fsHandles;

bool IsInRange(fsHandle_t handle) { return handle > 0 && handle < MAX_FILE_HANDLES; }

}  // namespace

fsHandle_t FS_HandleForFile() {
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle) {
        if (!fsHandles[handle].isOpen()) return handle;
    }
    Com_RaiseError(ERR_DROP, "FS_HandleForFile: none free");
}

fsOpenFile_t& FS_Slot(fsHandle_t handle) { return fsHandles[handle]; }

fsOpenFile_t* FS_FindOpenFile(fsHandle_t handle) {
    return IsInRange(handle) && fsHandles[handle].isOpen() ? &fsHandles[handle] : nullptr;
}

// Sets only the stream and the name, so a flag such as `isPipe` that was put in the slot
// beforehand survives.
fsHandle_t FS_AdoptStream(fsHandle_t handle, std::FILE* stream, std::string_view name) {
    fsHandles[handle].stream = stream;
    fsHandles[handle].name = name;
    // Files opened for writing and pipes come through here too, so they also reset the number.
    fsLastPakIndex = -1;
    return handle;
}

std::FILE* FS_FileForHandle(fsHandle_t handle) {
    if (!IsInRange(handle)) Com_RaiseError(ERR_DROP, "FS_FileForHandle: out of range");
    const fsOpenFile_t& file = fsHandles[handle];
    if (file.inArchive()) Com_RaiseError(ERR_DROP, "FS_FileForHandle: can't get FILE on zip file");
    if (!file.stream) Com_RaiseError(ERR_DROP, "FS_FileForHandle: NULL");
    return file.stream;
}

void FS_ForEachOpenFile(FunctionRef<void(fsHandle_t handle, const fsOpenFile_t& file)> visit) {
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle) {
        if (fsHandles[handle].isOpen()) visit(handle, fsHandles[handle]);
    }
}

void FS_FreeSlot(fsHandle_t handle) {
    fsOpenFile_t* file = FS_FindOpenFile(handle);
    // Zero, numbers out of range and slots already closed end here without effect.
    if (!file) return;
    if (file->inArchive()) {
        FS_CloseArchiveFile(handle);
    } else if (file->isPipe) {
        Sys_ClosePipe(file->stream);
    } else {
        std::fclose(file->stream);
    }
    *file = {};
}

void FS_CloseAllHandles() {
    for (fsHandle_t handle = 1; handle < MAX_FILE_HANDLES; ++handle) FS_FreeSlot(handle);
}

std::string_view FS_OwnerTag(fsOwner_t owner) {
    constexpr std::array TAGS{"SY", "QA", "CG", "UI"};
    return IsIndex(owner, TAGS.size()) ? TAGS[owner] : "??";
}

void FS_CloseHandle(fsHandle_t handle) {
    FS_RequireReady();
    FS_FreeSlot(handle);
}

void FS_PipeClose(fsHandle_t handle) {
    FS_RequireReady();
    const fsOpenFile_t* file = FS_FindOpenFile(handle);
    // A handle into an archive is left open; a plain stream is closed as well as a pipe.
    if (file && !file->inArchive()) FS_FreeSlot(handle);
}

// Skips the readiness check of `FS_CloseHandle`, so that the destructor raises no error. After
// `release` the handle is 0 and nothing is closed.
ScopedFile::~ScopedFile() { FS_FreeSlot(file_.handle); }
