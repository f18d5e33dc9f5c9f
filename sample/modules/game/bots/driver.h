// The level's bots: their coming and going, and their turn in each frame.
#pragma once

#include "game/level.h"

/// For each level. Bots need `bot_enable` and the map's navigation file.
void StartBots();
void StopBots();

/// The console's "addbot <character> [skill]".
void AddBot();

/// Takes charge of a bot by the character and skill in its user information, which outlasts a level.
/// False when it cannot play here.
bool AdoptBot(Player& player);

/// Lets an adopted bot that the server keeps from the last level into the world once those before it have entered.
void ReturnBot(const Player& player);

/// Does nothing for a person.
void ReleaseBot(const Player& player);

/// Lets the bots think when that is due, and move.
void RunBots(int32_t time);

/// Either may have something to say about it.
void TellBotsOfKill(const Player& victim, const Player& killer);

/// Sends a bot for the item nearest to the point. False for a person, and without items.
bool SendForItem(const Player& player, Vec3 point);
