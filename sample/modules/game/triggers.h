// Invisible volumes that act on a player who enters them.
#pragma once

#include "game/map_entities.h"

/// Throws players in an arc whose top is the "target".
void SpawnJumpPad(Entity& pad, const MapKeys& keys);

/// Moves players to the "target", which they leave along its "angle".
void SpawnTeleporter(Entity& teleporter, const MapKeys& keys);
