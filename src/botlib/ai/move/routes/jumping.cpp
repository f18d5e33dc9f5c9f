// The routines that take a bot through the air: onto a barrier, over a gap, up on a blast and from a jump pad.
#include "botlib/aas/areas.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/steering.h"

namespace {

/// As far back from the jump as the area that the bot is in allows.
Vec3 RunUpPoint(const bot_move_state_t& bot, const aas_reachability_t& jump) {
    constexpr int STRIDE = 10;
    constexpr int LONGEST_RUN_UP = 80;

    const Vec3 back = HorizontalDirection(jump.start, AAS_JumpRunUpStart(jump));
    const auto pointAt = [&](int distance) { return jump.start + static_cast<float>(distance) * back; };
    int length = 0;
    // Tests the next stride before taking it. If 30 units back is still inside the area and 40 is
    // not, the run-up is 30; if 10 is already outside, it is the jump's start itself.
    while (length < LONGEST_RUN_UP && AAS_PointAreaNum(Raised(pointAt(length + STRIDE), 2)) == bot.reachabilityArea) {
        length += STRIDE;
    }
    return pointAt(length);
}

/// From here on, the airborne routine steers.
void TakeOff(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome) {
    Move(bot, outcome, LevelHeading(bot, reach.end).direction, FULL_SPEED);
    // The airborne routines for gaps and weapon jumps give no input while this is 0.
    bot.jumpReachability = bot.lastReachability;
}

Vec3 ViewOfFeet(Vec3 facing) {
    Vec3 angles = Vec3_ToAngles(facing);
    // Only the pitch is replaced, so the bot looks straight down but still faces its way.
    angles[PITCH] = 90;
    return angles;
}

bot_move_outcome_t WeaponJump(bot_move_state_t& bot, const aas_reachability_t& reach, int weapon) {
    constexpr float AT_START = 5;
    constexpr float AIM_TOLERANCE = 5;

    bot_move_outcome_t outcome{};
    const Heading toStart = LevelHeading(bot, reach.start);
    // The view is set at the end of each call, so a bot that has arrived but not yet turned keeps
    // moving and passes this test on a later call. Jump and shot then go out together.
    if (toStart.distance < AT_START && BotFaces(bot, ViewOfFeet(toStart.direction), AIM_TOLERANCE)) {
        BotInputJump(bot.client);
        BotInputAttack(bot.client);
        TakeOff(bot, reach, outcome);
    } else {
        Move(bot, outcome, toStart.direction, toStart.approachSpeed(5, 80));
    }
    // Worked out after the branch, because the bot heads for the reachability's end when taking
    // off and for its start before that.
    outcome.idealViewAngles = ViewOfFeet(outcome.moveDirection);
    outcome.weapon = weapon;
    // This replaces the flags instead of adding to them, so bits that must last have to be set
    // after it.
    outcome.flags = OUTCOME_VIEW_SET | OUTCOME_MOVEMENT_WEAPON;
    BotInputSetView(bot.client, outcome.idealViewAngles);
    BotInputSetWeapon(bot.client, weapon);
    return outcome;
}

Steering SteerToEnd(const bot_move_state_t& bot, const aas_reachability_t& reach) {
    // Falls back to full speed straight at the end when no air steering is found.
    return BotAirSteer(bot, reach.end).value_or(Steering{LevelHeading(bot, reach.end).direction, FULL_SPEED});
}

}  // namespace

bot_move_outcome_t BotRouteBarrierJump(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float AT_BARRIER = 9;

    bot_move_outcome_t outcome{};
    const Heading way = LevelHeading(bot, reach.start);
    BotBlockedTest(bot, way.direction, CheckBelow::Yes, outcome);
    if (way.distance < AT_BARRIER) {
        // Only the jump is given here; the forward push is left to `BotRouteBarrierJumpAir`.
        BotInputJump(bot.client);
    } else {
        BotInputSetMove(bot.client, way.direction, way.approachSpeed(6, 60));
    }
    outcome.moveDirection = way.direction;
    return outcome;
}

bot_move_outcome_t BotRouteBarrierJumpAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float JUST_TAKEN_OFF = 250;  // An upward speed.

    bot_move_outcome_t outcome{};
    // During the first fast rise there is no input and the outcome stays empty. At an upward speed
    // of 270 the bot waits, at 240 it pushes towards the end.
    if (bot.velocity.z < JUST_TAKEN_OFF) MoveWatchfully(bot, outcome, Flattened(reach.end - bot.origin), FULL_SPEED);
    return outcome;
}

bot_move_outcome_t BotRouteJump(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float AT_RUN_UP_POINT = 5;
    constexpr float JUMP_DISTANCE = 24;
    constexpr float DELAYED_JUMP_DISTANCE = 32;

    bot_move_outcome_t outcome{};
    const Heading toStart = LevelHeading(bot, reach.start);
    const Heading toRunUp = LevelHeading(bot, RunUpPoint(bot, reach));
    // The start and the run-up point lie in nearly opposite directions, more than about 143
    // degrees apart. Without this, a bot that had left the run-up point by 5 units would turn back
    // to it instead of running on to jump.
    const bool isBetweenThem = Dot(toStart.direction, toRunUp.direction) < -0.8f;
    if (!isBetweenThem && toRunUp.distance >= AT_RUN_UP_POINT) {
        Move(bot, outcome, toRunUp.direction, toRunUp.approachSpeed(5, 80));
        return outcome;
    }

    // Under 24 units the bot jumps at once, from 24 up to 32 it asks for a delayed jump, and
    // further away it just runs.
    if (toStart.distance < JUMP_DISTANCE) {
        BotInputJump(bot.client);
    } else if (toStart.distance < DELAYED_JUMP_DISTANCE) {
        BotInputDelayedJump(bot.client);
    }
    // Also called while the bot is still running up, so the airborne routine can steer even if it
    // leaves the ground without a jump.
    TakeOff(bot, reach, outcome);
    return outcome;
}

bot_move_outcome_t BotRouteJumpAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    if (!bot.jumpReachability) return outcome;
    const Heading way = LevelHeading(bot, reach.end);
    const Vec3 course = HorizontalDirection(reach.start, reach.end);
    // A bot 10 units beyond the end gets no input, rather than turning round in the air; one 30
    // units beyond is steered back.
    const bool isJustPastEnd = Dot(way.direction, course) < -0.5f && way.distance < 24;
    if (!isJustPastEnd) Move(bot, outcome, way.direction, FULL_SPEED);
    return outcome;
}

bot_move_outcome_t BotRouteRocketJump(bot_move_state_t& bot, const aas_reachability_t& reach) {
    return WeaponJump(bot, reach, moveVariables.rocketLauncher->integer());
}

bot_move_outcome_t BotRouteBfgJump(bot_move_state_t& bot, const aas_reachability_t& reach) {
    return WeaponJump(bot, reach, moveVariables.bfg->integer());
}

bot_move_outcome_t BotRouteWeaponJumpAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    if (!bot.jumpReachability) return outcome;
    const Steering steering = SteerToEnd(bot, reach);
    Move(bot, outcome, steering.direction, steering.speed);
    return outcome;
}

bot_move_outcome_t BotRouteJumpPad(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    // Full speed right up to the pad, with no braking, as the bot need not stop there.
    MoveWatchfully(bot, outcome, Flattened(reach.start - bot.origin), FULL_SPEED);
    return outcome;
}

bot_move_outcome_t BotRouteJumpPadAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    // No jump reachability is asked for, because a pad throws the bot without `TakeOff`.
    const Steering steering = SteerToEnd(bot, reach);
    MoveWatchfully(bot, outcome, steering.direction, steering.speed);
    return outcome;
}
