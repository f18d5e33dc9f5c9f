// Choosing the item to fetch next, and telling when that errand is over.
#pragma once

#include "api/botlib.h"

/// Stacks the item with the most weight for its travel time, and avoids it until it should have respawned.
/// False when there is nothing worth fetching.
bool BotPickLongTermGoal(int handle, Vec3 origin, BotInventory inventory, int travelFlags);

/// The same among the items less than `maxTime` away that leave the bot no farther from its long-term goal.
bool BotPickNearbyGoal(int handle, Vec3 origin, BotInventory inventory, int travelFlags,
                       const bot_goal_info_t* longTermGoal, float maxTime);

/// Whether a player standing at `origin` touches the goal's box.
bool BotGoalTouched(Vec3 origin, const bot_goal_info_t& goal);

/// Whether the bot can see that the goal's item is not there. Which way it looks plays no part.
bool BotItemGoalMissingInView(int viewer, Vec3 eye, Vec3 viewAngles, const bot_goal_info_t& goal);
