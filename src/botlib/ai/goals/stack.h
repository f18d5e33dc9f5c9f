// A bot's stack of goals: the one that it pursues on top of those that it will return to.
#pragma once

#include "api/botlib_ai.h"

/// A full stack stays as it is, with an error.
void BotStackGoal(int handle, const bot_goal_info_t& goal);
void BotUnstackGoal(int handle);
void BotClearGoalStack(int handle);

/// False, with `goal` as it was, when the stack is not that deep.
bool BotTopGoal(int handle, bot_goal_info_t& goal);
bool BotGoalBelowTop(int handle, bot_goal_info_t& goal);

void BotLogGoalStack(int handle);
