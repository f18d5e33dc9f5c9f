// A bot in a fight: noticing an enemy, aiming and firing.
#pragma once

#include "game/bots/bot.h"

/// Keeps `bot.enemy` while it stays in sight, and otherwise takes the nearest player in view. An unarmed bot has none.
void ChooseEnemy(Bot& bot);

/// Whether the bot is well enough to stay for the fight. If not, it fires on its way.
bool StandsItsGround(const Bot& bot);

/// Turns to the enemy, and fires once it has had time to react and faces the right way.
void AimAndFire(const Bot& bot);
