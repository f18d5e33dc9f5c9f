// Handles that read an entry of an archive.
#pragma once

#include "api/files.h"
#include "filesystem/archive/pak.h"

/// Fails with a message when the archive or the entry is damaged.
OpenedFile FS_OpenArchiveFile(fsPak_t& pak, const fsPakEntry_t& entry, bool ownReader);

/// Each gives `ZIP_NOT_OPEN` once another handle has taken over the shared reader.
int32_t FS_ReadArchiveFile(fsHandle_t handle, MutableBytes buffer);
int32_t FS_TellArchiveFile(fsHandle_t handle);

/// Goes to the nearest position within the entry.
void FS_SeekArchiveFile(fsHandle_t handle, int64_t position);

/// Lets go of the reader and the archive, leaving the slot for the caller to clear.
void FS_CloseArchiveFile(fsHandle_t handle);
