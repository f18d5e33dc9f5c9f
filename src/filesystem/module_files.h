// Files on behalf of the game modules. Each handle is tagged with its owner, and is no handle at all to anyone else.
#pragma once

#include <string_view>

#include "api/files.h"

struct NativeLibrary;

enum fsOwner_t : int32_t { FSOWNER_SYSTEM, FSOWNER_GAME, FSOWNER_CGAME, FSOWNER_UI };

/// `FSH_FOpenFile` as modules call it. Without `handle` it opens nothing, and tells the length of a file to be read.
int32_t FS_OwnerOpen(std::string_view name, fsHandle_t* handle, fsOpenMode_t mode, fsOwner_t owner);

/// With a handle that is not the owner's these do nothing: the read gives 0 and the seek -1.
int32_t FS_OwnerRead(MutableBytes buffer, fsHandle_t handle, fsOwner_t owner);
void FS_OwnerWrite(Bytes data, fsHandle_t handle, fsOwner_t owner);
int32_t FS_OwnerSeek(fsHandle_t handle, int32_t offset, fsSeekOrigin_t origin, fsOwner_t owner);
void FS_OwnerClose(fsHandle_t handle, fsOwner_t owner);

/// Closes what a module left open, with a warning for each.
void FS_CloseOwnerHandles(fsOwner_t owner);

/// Loads the library at `path`, which begins with a game directory, from the first root that has it; or null.
NativeLibrary* FS_OpenModuleLibrary(std::string_view path);
