// What holds a player up: the ground, a ladder or a liquid.
#pragma once

#include "api/trace.h"

constexpr int32_t LIQUID_CONTENTS = CFLAG_LAVA | CFLAG_SLIME | CFLAG_WATER;

/// Whether a floor that is not too steep lies within 10 units below the player.
bool AAS_StandsOnGround(Vec3 origin, int presenceType, int passEntity);

/// Whether the origin lies within 3 units of a ladder face of its area.
bool AAS_TouchingLadderFace(Vec3 origin);

bool AAS_IsSwimming(Vec3 origin);

/// Lets the box fall through the map by up to 100 units. False, with the origin as it was, when it starts in solid.
bool AAS_LowerToGround(Vec3& origin, const Bounds& box);
