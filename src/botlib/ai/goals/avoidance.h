// The goals that a bot leaves alone for a while, mostly items that it has just fetched. They go by their numbers.
#pragma once

#include "botlib/ai/goals/goal_state.h"
#include "botlib/ai/goals/item_config.h"

/// Nothing happens when 256 other goals are being avoided.
void BotAvoidGoalAdd(bot_goal_state_t& state, int number, float seconds);

/// 0 when the goal is not avoided.
float BotAvoidSecondsLeft(const bot_goal_state_t& state, int number);

/// How long an item of this class is not worth coming back for.
float BotRespawnAvoidSeconds(const bot_item_info_t& info);

/// A negative time stands for `BotRespawnAvoidSeconds` of the level item with that number.
void BotAvoidGoalFor(int handle, int number, float seconds);
float BotAvoidGoalTimeLeft(int handle, int number);
void BotCancelAvoidGoal(int handle, int number);
void BotClearAvoidGoals(int handle);
void BotLogAvoidGoals(int handle);
