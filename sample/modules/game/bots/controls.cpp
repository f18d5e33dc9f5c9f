#include "game/bots/controls.h"

#include <algorithm>

#include "shared/angles.h"
#include "shared/movement.h"

namespace {

constexpr float KEY_PRESSED = 127;

/// The library presses these where a bot must go the way that it looks: on a ladder, and out of the water.
constexpr int32_t BOTACTION_UP = 1 << 5;
constexpr int32_t BOTACTION_FORWARD = 1 << 9;

/// As far towards the wanted view as the bot can turn, the short way round.
Vec3 TurnedView(const Bot& bot, int32_t msec) {
    const float limit = bot.temperament.turnSpeed * static_cast<float>(msec) / 1000;
    Vec3 view = bot.state().viewangles;
    for (const std::size_t axis : {PITCH, YAW}) {
        view[axis] += std::clamp(UnitsToAngle(AngleToUnits(bot.input.viewAngles[axis] - view[axis])), -limit, limit);
    }
    return view;
}

/// Forward, right and up, each from -1 to 1, such that they add up to the wanted direction and speed.
Vec3 KeysFor(const Bot& bot, Vec3 view) {
    const Vec3 direction = bot.input.direction;
    const ViewVectors heading = ViewAxes({0, view[YAW], 0});
    Vec3 keys{Dot(direction, heading.forward), Dot(direction, heading.right), 0};
    if (bot.state().pm_flags & MOVING_SWIMMING) {
        // The forward key then goes along the view, up or down as that may be.
        keys.x /= Cosine(view[PITCH]);
        keys.z = direction.z + keys.x * Sine(view[PITCH]);
    }
    const Vec3 sizes = Abs(keys);
    const float strongest = std::max({sizes.x, sizes.y, sizes.z});
    return strongest > 0 ? std::clamp(bot.input.speed / RUN_SPEED, -1.0f, 1.0f) / strongest * keys : Vec3{};
}

bool Jumps(const Bot& bot, int32_t time) {
    const bool isLateInStep = static_cast<float>(time - bot.thinkTime) / 1000 >= bot.input.thinkTime / 2;
    return bot.input.actionFlags & (BOTACTION_JUMP | BOTACTION_UP | (isLateInStep ? BOTACTION_DELAYED_JUMP : 0));
}

}  // namespace

usercmd_t CommandOf(const Bot& bot, int32_t time) {
    const int32_t actions = bot.input.actionFlags;
    const Vec3 view = TurnedView(bot, std::max(time - bot.state().commandTime, 0));
    Vec3 keys = KeysFor(bot, view);
    if (actions & BOTACTION_FORWARD) keys.x = 1;
    if (actions & BOTACTION_CROUCH) keys.z = -1;
    if (Jumps(bot, time)) keys.z = 1;

    const auto units = [&](std::size_t axis) {
        return (AngleToUnits(view[axis]) - bot.state().delta_angles[axis]) & 0xFFFF;
    };
    return {
        .serverTime = time,
        .angles = {units(PITCH), units(YAW), 0},
        .buttons = actions & BOTACTION_ATTACK ? BUTTON_ATTACK : 0,
        .weapon = static_cast<uint8_t>(bot.input.weapon),
        .forwardMove = static_cast<int8_t>(KEY_PRESSED * keys.x),
        .rightMove = static_cast<int8_t>(KEY_PRESSED * keys.y),
        .upMove = static_cast<int8_t>(KEY_PRESSED * keys.z),
    };
}
