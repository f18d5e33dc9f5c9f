// The weapons, a beam that hits at once and rockets that burst where they meet something, and dying and scoring by
// them.
#pragma once

#include "game/level.h"

constexpr int32_t RELOAD_MSEC = 400;

/// Registers "fraglimit" and sets the beams' entities aside.
void InitCombat();

/// Sets aside the rockets' entities, once on a level that has a rocket launcher.
void PrepareRockets();

/// Lets `msec` pass for the player's weapon, and fires it if the button is down.
void RunWeapon(Player& player, int32_t msec);

/// A kill scores for the attacker, or against a player who is its own.
void Hurt(Player& victim, Player& attacker, int32_t damage);

/// Once a single leader has reached "fraglimit", which may have been lowered meanwhile, announces them and restarts
/// the level. Players who share the lead play on.
void EndMatchAtLimit();
