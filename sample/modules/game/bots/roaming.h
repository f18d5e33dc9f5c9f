// A bot on its rounds: choosing an item, and getting there.
#pragma once

#include "game/bots/bot.h"

/// Tells the library where the bot is and how it moves. This comes first in each think step.
void DescribeBody(Bot& bot, int32_t thinkMsec);

/// One step towards the goal, or towards a new one when that is reached or gone. It chooses the view too.
/// True when the movement depends on that view.
bool Roam(Bot& bot);

/// Steps to one side of `ahead`, keeping to that side for as long as it is safe.
void Dodge(Bot& bot, Vec3 ahead);

/// Makes the item nearest to the point the bot's goal. False when there is none.
bool SendBotToItem(Bot& bot, Vec3 point);

/// For a bot that will begin somewhere else.
void ForgetRoute(Bot& bot);
