// Where the platform of an elevator or bobbing reachability is just now.
// Each call prints a message when the game has reported no entity with the platform's model.
#pragma once

#include "botlib/aas/records.h"

bool BotStandsOnMover(Vec3 origin, int passEntity, const aas_reachability_t& ride);

/// Whether its top lies below the ride's start.
bool BotMoverIsDown(const aas_reachability_t& ride);

/// Its middle, at the height of the ride's start.
Vec3 BotMoverBottomCenter(const aas_reachability_t& ride);

/// The middle of a bobbing platform: where the ride begins, where it ends, and now.
struct BobbingPositions {
    Vec3 start;
    Vec3 end;
    Vec3 current;
};

/// All zero without the entity.
BobbingPositions BotFuncBobStartEnd(const aas_reachability_t& ride);
