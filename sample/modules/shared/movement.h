// How a player moves. The game runs it for good, and a client runs it ahead to predict the outcome.
// The numbers are those that the bot library plans with by default.
#pragma once

#include <cstdint>

#include "api/game_state.h"
#include "api/trace.h"

constexpr float GRAVITY = 800;
constexpr float RUN_SPEED = 320;

constexpr int32_t PLAYER_OBSTACLES = CFLAG_SOLID | CFLAG_PLAYERCLIP | CFLAG_ENTITYBOX;
constexpr int32_t LIQUIDS = CFLAG_WATER | CFLAG_SLIME | CFLAG_LAVA;

/// `pm_flags`.
constexpr int32_t MOVING_JUMP_HELD = 1;  // The key must be let go before the next jump.
constexpr int32_t MOVING_SWIMMING = 2;
constexpr int32_t MOVING_CLIMBING = 4;

/// What a player moves through: each module answers from its own view of the world.
struct Surroundings {
    traceResult_t (*trace)(Vec3 start, const Bounds& box, Vec3 end, int32_t passEntity, int32_t contentMask);
    int32_t (*contents)(Vec3 point, int32_t passEntity);
};

/// The box about the origin of a player with these `eFlags`.
Bounds PlayerBox(int32_t flags);

inline Vec3 EyeOf(const playerState_t& player) {
    return player.origin + Vec3{0, 0, static_cast<float>(player.viewheight)};
}

/// Moves the player on from its `commandTime` to the command's time.
void MovePlayer(playerState_t& player, const usercmd_t& command, const Surroundings& world);

/// Turns the view to `angles`, for a client whose latest command is `command`.
void TurnPlayer(playerState_t& player, const usercmd_t& command, Vec3 angles);
