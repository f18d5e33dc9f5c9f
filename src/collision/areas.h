// Areas are the parts of a map that closed doors cut off from each other. Every map begins with all portals closed.
#pragma once

#include <cstdint>

#include "base/bytes.h"

/// Adds or takes away one reference that holds the portal between two areas open. A negative area does nothing;
/// one beyond the map's, or closing more often than opening, is a drop error.
void CM_AdjustAreaPortalState(int32_t area1, int32_t area2, bool open);

/// Whether open portals join the areas. False for a negative area; one beyond the map's is a drop error.
bool CM_AreasLinked(int32_t area1, int32_t area2);

/// Sets the bit of every area that is linked to `area`, leaving the others as they are, and returns the mask's size
/// in bytes, at most `MAX_MAP_AREAS` / 8. Area -1 is linked to all.
int32_t CM_FillAreaMask(MutableBytes mask, int32_t area);

/// Works out which areas are linked. Loading a map and changing a portal do it themselves.
void CM_FloodAreas();
