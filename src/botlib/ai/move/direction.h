// Moving a bot in a direction of the game's choice, as in a fight, without any route.
#pragma once

#include "base/vec3.h"

/// Swims, or walks and jumps over what lies in the way. False, with no input given, when the move would hurt the bot
/// or get it nowhere. `moveKind` holds `MOVEKIND_` bits.
bool BotTravelInDirection(int handle, Vec3 direction, float speed, int moveKind);
