// Where a bot counts as standing for its routes, and what it stands on.
#pragma once

#include <optional>

#include "base/vec3.h"

/// An area with reachabilities at the point or close by. Failing that, any area there; 0 deep in solid.
int BotNearestReachArea(Vec3 origin);

/// The same for a bot that may stand on an entity. One who rides a platform counts as having arrived.
int BotCurrentReachArea(Vec3 origin, int client);

/// The entity, other than the world, that bears a player of this presence type.
std::optional<int> BotEntityBelow(Vec3 origin, int presenceType, int passEntity);
