// "pk3cache.dat" in the home path: the archives' directories, kept so that the next run need not read them.
#pragma once

#include <span>

#include "base/bytes.h"
#include "filesystem/archive/pak.h"

/// Brings the file's records into the cache, once in the life of the process.
void FS_LoadCacheFile();

/// Takes one record off `file`, and into the cache unless its archive has changed. False when it is damaged.
bool FS_ReadCacheRecord(ByteReader& file);

/// Rewrites the file with `paks` when it is missing or damaged, or when enough has changed.
void FS_SyncCacheFile(std::span<fsPak_t* const> paks);

/// Makes the next start load the file again.
void FS_ForgetCacheFile();
