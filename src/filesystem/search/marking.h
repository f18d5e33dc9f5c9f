// Recording, as files are opened and archives loaded, what "filesystem/references.h" later tells.
#pragma once

#include <string_view>

#include "filesystem/archive/pak.h"

/// Sets the reference bits that using this file of the archive calls for.
void FS_NoteReference(fsPak_t& pak, std::string_view name);

/// Notes the pure checksums of the search path's archives, for `FS_KnownPureChecksum`.
void FS_CollectOwnPureSums();
