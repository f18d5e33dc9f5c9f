// Feeling the way just ahead of a bot: for entities, gaps and barriers.
#pragma once

#include <optional>

#include "api/trace.h"
#include "botlib/ai/move/state.h"

/// What stops a player, other players aside.
constexpr int32_t BOT_WALL_CONTENTS = CFLAG_SOLID | CFLAG_PLAYERCLIP;

/// The entity that stopped the trace. The world is none, and a trace that starts in solid tells nothing.
std::optional<int> BotEntityHit(const botlib_trace_t& trace);

void BotMarkBlocked(bot_move_outcome_t& outcome, int entity, int32_t flags = 0);

enum class CheckBelow : bool { No, Yes };

/// Marks the outcome when an entity lies within three times `direction`, or else holds the bot away from all routes.
void BotBlockedTest(const bot_move_state_t& bot, Vec3 direction, CheckBelow checkBelow, bot_move_outcome_t& outcome);

/// `BotBlockedTest`, checking below, and then the move.
void MoveWatchfully(const bot_move_state_t& bot, bot_move_outcome_t& outcome, Vec3 direction, float speed);

/// How far ahead the floor falls away, up to 96 units; 1 when there is none at the origin. 0 for no gap, or for one
/// that ends in water.
float BotGapAhead(Vec3 origin, Vec3 direction, int passEntity);

/// Jumps when something too high to step onto, and low enough to land on, lies within half a think step.
bool BotTryBarrierJump(bot_move_state_t& bot, Vec3 direction, float speed);
