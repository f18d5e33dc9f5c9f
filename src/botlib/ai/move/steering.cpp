/*
 * Does the reckoning behind the steering: whether a bot faces a view, where its flight will end
 * and where two lines cross.
 */
#include "botlib/ai/move/steering.h"

#include "botlib/ai/move/settings.h"

bool BotFaces(const bot_move_state_t& bot, Vec3 angles, float tolerance) {
    return std::abs(BotAngleDiff(angles[PITCH], bot.viewAngles[PITCH])) < tolerance &&
           std::abs(BotAngleDiff(angles[YAW], bot.viewAngles[YAW])) < tolerance;
}

std::optional<Steering> BotAirSteer(const bot_move_state_t& bot, Vec3 target) {
    constexpr int STEPS = 50;
    constexpr float STEP_SECONDS = 0.1f;

    Vec3 position = bot.origin;
    Vec3 step = STEP_SECONDS * bot.velocity;
    for (int count = 0; count < STEPS; ++count) {
        // The step is a distance per tenth of a second, so a gravity of 800 takes 800 * 0.1 * 0.1
        // = 8 units off it each time.
        step.z -= moveVariables.gravity->number * STEP_SECONDS * STEP_SECONDS;
        // Only a falling bot lands; passing the height on the way up does not count.
        if (step.z < 0 && position.z + step.z < target.z) {
            const Vec3 landing = position + (target.z - position.z) / step.z * step;
            const Heading correction(target - landing);
            // Full 13 * 32 = 416 from 32 units off, but 130 at 10.
            return Steering{correction.direction, correction.approachSpeed(13, 32)};
        }
        position += step;
    }
    return std::nullopt;
}

std::optional<Vec3> BotLineIntersection2D(Vec3 firstFrom, Vec3 firstTo, Vec3 secondFrom, Vec3 secondTo) {
    const Vec3 first = firstTo - firstFrom;
    const Vec3 second = secondTo - secondFrom;
    const float turn = Cross(first, second).z;
    if (turn == 0) return std::nullopt;
    // The crossing may lie beyond the given points, as the lines have no ends.
    const Vec3 crossing = firstFrom + Cross(secondFrom - firstFrom, second).z * first / turn;
    return Vec3{std::trunc(crossing.x), std::trunc(crossing.y), 0};
}
