// Points further along a route, for a bot to look at.
#pragma once

#include "api/botlib_ai.h"

/// The point `lookAhead` units along the bot's route, or where the route ends or leaps out of sight before that.
/// False when the bot follows none, or it breaks off.
bool BotMoveViewTarget(int handle, const bot_goal_info_t* goal, int travelFlags, float lookAhead, Vec3& target);

/// The first point on the route from `origin` that can be seen from the goal, or where it enters the goal's area:
/// the place at which to expect someone who comes that way.
bool BotVisiblePositionAhead(Vec3 origin, int area, const bot_goal_info_t* goal, int travelFlags, Vec3& target);
