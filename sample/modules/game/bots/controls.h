// Turning what a bot has decided into the keys and the mouse of a player.
#pragma once

#include "game/bots/bot.h"

/// The command that carries the bot's input out from its last command until `time`.
usercmd_t CommandOf(const Bot& bot, int32_t time);
