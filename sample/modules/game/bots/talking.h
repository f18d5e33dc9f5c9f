// A bot's small talk: remarks of its own, and answers to what people say.
#pragma once

#include "game/bots/bot.h"

/// Takes the server's commands to the bot, and keeps the chat among them. A bot that fails to is dropped.
void Listen(const Bot& bot);

/// Prepares a line of this type from the bot's chat file, to be said in its next think step.
void Remark(const Bot& bot, const char* type, const Player& other);

/// Says what was prepared, and answers what it has heard.
void Talk(const Bot& bot);
