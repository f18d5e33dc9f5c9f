// The parts of the map that move, carrying and pushing players. None crushes: what is blocked waits or turns back.
#pragma once

#include "game/map_entities.h"

/// Slides open along its "angle", -1 being up and -2 down, for anyone near. Shut, it closes its area portal.
void SpawnDoor(Entity& door, const MapKeys& keys);

/// Built at its top, it waits "height" lower until someone steps on.
void SpawnLift(Entity& lift, const MapKeys& keys);

/// Swings "height" each way once in "speed" seconds: along x or y for bit 1 or 2 of "spawnflags", otherwise along z.
void SpawnBobbingPlatform(Entity& platform, const MapKeys& keys);

/// Gives back the portal that an open door holds, since the map's portals outlast a restart.
void ShutDoor(Entity& door);
