// The terms that all of a bot's ways to move are written in.
#pragma once

#include <algorithm>
#include <optional>

#include "base/rotation.h"
#include "base/upright.h"
#include "botlib/ai/move/state.h"
#include "botlib/input.h"

constexpr float FULL_SPEED = 400;

/// The way to a point.
struct Heading {
    Vec3 direction;  // Of length 1, or zero at the point itself.
    float distance;

    explicit Heading(Vec3 offset) : direction(offset), distance(Vec3_Normalize(direction)) {}

    /// A speed that falls in proportion to the distance once that is below `brakingDistance`.
    float approachSpeed(float speedPerUnit, float brakingDistance) const {
        return speedPerUnit * std::min(distance, brakingDistance);
    }
};

/// Over the ground, whatever the heights.
inline Heading LevelHeading(const bot_move_state_t& bot, Vec3 point) { return Heading(Flattened(point - bot.origin)); }

/// The same, except that a swimmer takes the straight line.
inline Heading HeadingTo(const bot_move_state_t& bot, Vec3 point) {
    return bot.has(MOVEFLAG_SWIMMING) ? Heading(point - bot.origin) : LevelHeading(bot, point);
}

/// Gives the bot its input, and the outcome its direction.
inline void Move(const bot_move_state_t& bot, bot_move_outcome_t& outcome, Vec3 direction, float speed) {
    BotInputSetMove(bot.client, direction, speed);
    outcome.moveDirection = direction;
}

/// Asks the game module for a view; `flag` tells it what for.
inline void LookAlong(bot_move_outcome_t& outcome, Vec3 direction, int32_t flag) {
    outcome.idealViewAngles = Vec3_ToAngles(direction);
    outcome.flags |= flag;
}

/// From -180 to 180.
inline float BotAngleDiff(float a, float b) { return std::remainder(a - b, 360.0f); }

/// Whether the bot's pitch and yaw are both less than `tolerance` degrees off.
bool BotFaces(const bot_move_state_t& bot, Vec3 angles, float tolerance);

struct Steering {
    Vec3 direction;
    float speed;
};

/// How to steer a flight so that it comes down on the target. None when it is not at that height within five seconds.
std::optional<Steering> BotAirSteer(const bot_move_state_t& bot, Vec3 target);

/// Where two lines cross when seen from above, cut to whole units. None for parallel ones.
std::optional<Vec3> BotLineIntersection2D(Vec3 firstFrom, Vec3 firstTo, Vec3 secondFrom, Vec3 secondTo);
