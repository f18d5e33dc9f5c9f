// Builds the collision model's records from a map file's lumps.
#pragma once

#include "api/map_reader.h"

/// Fills the empty `cm`, checking every count and index on the way. A bad one is a drop error.
void CMod_LoadLumps(const MapFile& file);
