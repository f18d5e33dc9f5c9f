// "maps/<map>.rcd", which keeps a map's routing caches so that a later load can start with them.
#pragma once

/// Writes nothing before routing is set up. A failure is reported.
void AAS_WriteRouteCacheFile();

/// For a world whose caches are set up and empty. They stay empty when the file is missing, stale or damaged.
bool AAS_ReadRouteCacheFile();
