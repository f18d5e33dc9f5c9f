// The routines that keep a bot on its feet: walking, crouching, climbing, and stepping into a teleporter or off a
// ledge.
#include "botlib/aas/areas.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/steering.h"

namespace {

/// Slower before a gap, so that the bot can still turn.
float RunningSpeed(const bot_move_state_t& bot, Vec3 direction) {
    // A gap 50 units ahead gives 2 * 50 + 40 = 140; a result of 0 or less counts as no gap.
    const float gap = BotGapAhead(bot.origin, direction, bot.entity);
    return gap > 0 ? 2 * gap + 40 : FULL_SPEED;
}

/// A bot must not overshoot a landing that lies straight below the ledge.
bool DropsStraightDown(const aas_reachability_t& reach) { return HorizontalDistance(reach.start, reach.end) < 20; }

}  // namespace

// Goes to the start of the reachability first and turns to its end once within 10 units of the
// start, measured over the ground. Nothing is stored about this; the stage follows from the
// position at each step.
bot_move_outcome_t BotRouteWalk(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float AT_START = 10;
    constexpr float DUCKING_DISTANCE = 20;

    bot_move_outcome_t outcome{};
    Heading way = LevelHeading(bot, reach.start);
    BotBlockedTest(bot, way.direction, CheckBelow::Yes, outcome);
    if (way.distance < AT_START) way = LevelHeading(bot, reach.end);

    // The area at the far end admits no upright player, so the bot ducks shortly before the point
    // it is heading for.
    const bool leadsUnderLowRoof = !(AAS_AreaPresenceType(reach.area) & PRESENCETYPE_NORMAL);
    if (leadsUnderLowRoof && way.distance < DUCKING_DISTANCE) BotInputCrouch(bot.client);

    float speed = RunningSpeed(bot, way.direction);
    if (bot.has(MOVEFLAG_WALK)) {
        BotInputBit19(bot.client);
        // Halved after the slowing for a gap, so both add up: a gap of 50 gives 140, and a walking
        // bot takes it at 70.
        speed /= 2;
    }
    Move(bot, outcome, way.direction, speed);
    return outcome;
}

bot_move_outcome_t BotRouteWalkAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    const Heading way = LevelHeading(bot, reach.end);
    Move(bot, outcome, way.direction, way.approachSpeed(3, 100));
    return outcome;
}

bot_move_outcome_t BotRouteCrouch(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    BotInputCrouch(bot.client);
    MoveWatchfully(bot, outcome, LevelHeading(bot, reach.end).direction, FULL_SPEED);
    return outcome;
}

bot_move_outcome_t BotRouteLadder(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float STEEPER_VIEW = 3;

    // A climber goes where he looks, by the forward key alone.
    bot_move_outcome_t outcome{};
    // Keeps the height difference, unlike the level headings of the other routines, because the
    // way leads mainly up or down.
    const Vec3 direction = Normalized(reach.end - bot.origin);
    // Tripling the height tilts the view further: a climb along (0.6, 0, 0.8) rises at 53 degrees,
    // but the bot looks along (0.6, 0, 2.4), at about 76. Going down, the negative height tilts it
    // downwards in the same way.
    LookAlong(outcome, {direction.x, direction.y, STEEPER_VIEW * direction.z}, OUTCOME_MOVEMENT_VIEW);
    BotInputSetMove(bot.client, {}, 0);
    BotInputBit9(bot.client);
    // Set by hand, since this routine does not go through Move, which would store it.
    outcome.moveDirection = direction;
    return outcome;
}

bot_move_outcome_t BotRouteTeleport(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float BRAKING_DISTANCE = 30;

    bot_move_outcome_t outcome{};
    // The bot has already come through, and heading for the start now would send it back the way
    // it came. It gets no input for this step.
    if (bot.has(MOVEFLAG_TELEPORTED)) return outcome;
    const Heading way = HeadingTo(bot, reach.start);
    MoveWatchfully(bot, outcome, way.direction, way.distance < BRAKING_DISTANCE ? FULL_SPEED / 2 : FULL_SPEED);
    if (bot.has(MOVEFLAG_SWIMMING)) outcome.flags |= OUTCOME_SWIM_VIEW;
    return outcome;
}

// Works in two stages: up to 48 units from the ledge the bot heads for the ledge itself, and
// nearer than that for the landing, which takes it over the edge.
bot_move_outcome_t BotRouteWalkOffLedge(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float AT_LEDGE = 48;
    constexpr float STEPPING_SPEED = 100;

    bot_move_outcome_t outcome{};
    BotBlockedTest(bot, Normalized(reach.start - bot.origin), CheckBelow::Yes, outcome);
    const Heading toLedge = LevelHeading(bot, reach.start);
    if (toLedge.distance >= AT_LEDGE) {
        // For a straight drop the bot brakes on its way: 4 * 64 + 144 = 400 from 64 units on, and
        // 4 * 48 + 144 = 336 at 48. After that the stepping speed of 100 takes over.
        const float speed = DropsStraightDown(reach) ? toLedge.approachSpeed(4, 64) + 144 : FULL_SPEED;
        MoveWatchfully(bot, outcome, toLedge.direction, speed);
    } else {
        const float speed = DropsStraightDown(reach)
                                ? STEPPING_SPEED
                                : AAS_SpeedForJumpArc(0, reach.start, reach.end).value_or(FULL_SPEED);
        MoveWatchfully(bot, outcome, LevelHeading(bot, reach.end).direction, speed);
    }
    return outcome;
}

bot_move_outcome_t BotRouteWalkOffLedgeAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float MARGIN = 16;  // To aim beyond the end, lest the bot fall short of an edge.

    bot_move_outcome_t outcome{};
    const Vec3 offset = reach.end - bot.origin;
    BotBlockedTest(bot, offset, CheckBelow::Yes, outcome);
    const Heading way = LevelHeading(bot, reach.end);
    // Within the margin the end itself is the target, so a bot nearly above it is not sent past
    // it.
    const Vec3 target = way.distance > MARGIN ? reach.end + MARGIN * way.direction : reach.end;
    // When the flight does not come down to the target's height in the time that BotAirSteer looks
    // ahead, the bot simply heads for the end at full speed.
    const Steering steering = BotAirSteer(bot, target).value_or(Steering{Flattened(offset), FULL_SPEED});
    Move(bot, outcome, steering.direction, steering.speed);
    return outcome;
}
