// Where the entities are: a coarse tree over the map's floor plan, and each entity's clusters and areas.
#pragma once

#include <cstdint>
#include <span>

#include "api/game_entity.h"
#include "base/geometry.h"

/// Builds an empty tree over the loaded map.
void SV_ResetWorld();

/// Drops the tree, whose entities' records have been cleared.
void SV_ClearWorld();

/// Enters the entity at its `linkOrigin`, or moves it there. Null and a bad number are drop errors, here and below.
void SV_LinkEntity(gameEntity_t* entity);
void SV_UnlinkEntity(gameEntity_t* entity);

/// Moves on whenever linking records an entity's clusters and areas anew, so that what was learnt from them can be
/// forgotten.
uint32_t SV_PlaceChanges();

/// Lists the linked entities whose boxes touch `box`, and returns how many were written.
int32_t SV_EntitiesInBox(const Bounds& box, std::span<int32_t> numbers);

/// "sectorlist".
void SV_ListSectors_f();
