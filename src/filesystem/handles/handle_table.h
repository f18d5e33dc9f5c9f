// The table of open files.
#pragma once

#include <cstdio>
#include <string_view>

#include "api/files.h"
#include "base/function.h"
#include "filesystem/archive/pak.h"
#include "filesystem/module_files.h"

/// An open slot has either a `stream`, or a `pak` with an `entry` and a `reader`.
struct fsOpenFile_t {
    FixedString<256> name;
    fsOwner_t owner = FSOWNER_SYSTEM;

    std::FILE* stream = nullptr;
    bool isPipe = false;
    bool flushEachWrite = false;

    fsPak_t* pak = nullptr;
    const fsPakEntry_t* entry = nullptr;
    fsZipReader_t* reader = nullptr;
    bool ownReader = false;  // Otherwise it is the archive's, shared with other handles.

    bool inArchive() const { return pak != nullptr; }
    bool isOpen() const { return stream || pak; }
};

/// The lowest free slot, which the caller must fill before it prints: that may open the log. None is a drop error.
fsHandle_t FS_HandleForFile();

/// The slot of a handle that is known to be in range.
fsOpenFile_t& FS_Slot(fsHandle_t handle);

/// Null for any number that is not an open handle.
fsOpenFile_t* FS_FindOpenFile(fsHandle_t handle);

/// Gives the slot a stream of the system's to own, and returns `handle`.
fsHandle_t FS_AdoptStream(fsHandle_t handle, std::FILE* stream, std::string_view name);

/// The stream of an open file outside archives; anything else is a drop error.
std::FILE* FS_FileForHandle(fsHandle_t handle);

void FS_ForEachOpenFile(FunctionRef<void(fsHandle_t handle, const fsOpenFile_t& file)> visit);

/// Closes whatever is open there. It needs no search path and raises no error.
void FS_FreeSlot(fsHandle_t handle);
void FS_CloseAllHandles();

/// Two letters for messages.
std::string_view FS_OwnerTag(fsOwner_t owner);
