// One think step of a bot on its way to a goal.
#pragma once

#include "api/botlib_ai.h"

/// Keeps or replaces the reachability that the bot follows, and gives the bot the input to follow it.
void BotTravelToGoal(bot_move_outcome_t& outcome, int handle, const bot_goal_info_t* goal, int travelFlags);
