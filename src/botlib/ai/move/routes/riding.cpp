// The routines for elevators and bobbing platforms: wait, board, keep to the middle, step off.
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/movers.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/steering.h"

namespace {

constexpr float CAUTIOUS_JUMP_SPEED = 50;
constexpr float LEAST_SPEED = 5;  // Anything slower is left undone, so that a waiting bot stands still.

/// Nearer to the ride's end than this, a bot that is not on the platform has got off.
constexpr float DISMOUNTED_DISTANCE = 64;

/// How near to either end a bobbing platform must be to be boarded or left.
constexpr float BOBBING_DOCKED = 16;
// Wider than the docking distance, so a rider starts to step off shortly before the platform
// counts as docked.
constexpr float BOBBING_ARRIVING = 24;

float CautiousSpeed(const Heading& way) { return way.approachSpeed(6, 60); }

void MoveCautiously(const bot_move_state_t& bot, Vec3 direction, float speed) {
    if (speed > LEAST_SPEED) BotInputSetMove(bot.client, direction, speed);
}

/// Whether the bot is on foot and need not jump to go this way. If it must, it does.
bool WalksFreely(bot_move_state_t& bot, Vec3 direction) {
    // False can mean that the jump input has already been given, so a caller must not add a
    // walking move then. A swimming bot tries no jump.
    return !bot.has(MOVEFLAG_SWIMMING) && !BotTryBarrierJump(bot, direction, CAUTIOUS_JUMP_SPEED);
}

bot_move_outcome_t OutcomeTowards(const bot_move_state_t& bot, Vec3 direction) {
    bot_move_outcome_t outcome{};
    outcome.moveDirection = direction;
    if (bot.has(MOVEFLAG_SWIMMING)) outcome.flags = OUTCOME_SWIM_VIEW;
    return outcome;
}

bot_move_outcome_t KeepToMiddle(const bot_move_state_t& bot, const Heading& toMiddle, float tolerance) {
    bot_move_outcome_t outcome{};
    // Inside the tolerance no input is given, which keeps the bot from jittering about the middle.
    if (toMiddle.distance > tolerance) Move(bot, outcome, toMiddle.direction, toMiddle.approachSpeed(4, 100));
    return outcome;
}

bot_move_outcome_t Ride(bot_move_state_t& bot, const aas_reachability_t& ride, bool hasArrived) {
    if (!hasArrived) return KeepToMiddle(bot, LevelHeading(bot, BotMoverBottomCenter(ride)), 10);
    bot_move_outcome_t outcome{};
    outcome.moveDirection = LevelHeading(bot, ride.end).direction;
    // The speed also sets how far ahead the ledge is looked for: 100 at a think step of 0.1
    // seconds feels 5 units. A jump brings its own move, so the full speed walk is only for when
    // there is none.
    if (!BotTryBarrierJump(bot, outcome.moveDirection, 100)) {
        BotInputSetMove(bot.client, outcome.moveDirection, FULL_SPEED);
    }
    return outcome;
}

bool HasDismounted(const bot_move_state_t& bot, const aas_reachability_t& ride) {
    return Distance(ride.end, bot.origin) < DISMOUNTED_DISTANCE;
}

bot_move_outcome_t FinishRide(bot_move_state_t& bot, const aas_reachability_t& ride) {
    const Vec3 offset = ride.end - bot.origin;
    // Swimming is let through here, since `WalksFreely` alone would leave a swimmer without input.
    if (bot.has(MOVEFLAG_SWIMMING) || WalksFreely(bot, offset)) {
        MoveCautiously(bot, offset, CautiousSpeed(Heading(offset)));
    }
    // Given up on this first call near the end, even if the bot has not quite reached it.
    bot.giveUpReachability();
    return OutcomeTowards(bot, offset);
}

bot_move_outcome_t WaitAtStart(bot_move_state_t& bot, const aas_reachability_t& ride, int32_t outcomeType) {
    const Heading way = HeadingTo(bot, ride.start);
    bot_move_outcome_t outcome = OutcomeTowards(bot, way.direction);
    BotBlockedTest(bot, way.direction, CheckBelow::No, outcome);
    if (WalksFreely(bot, way.direction)) MoveCautiously(bot, way.direction, CautiousSpeed(way));
    outcome.type = outcomeType;
    // Added, not assigned, so that swimming and blocked flags set above are kept.
    outcome.flags |= OUTCOME_WAITING;
    return outcome;
}

/// By way of the ride's start, unless the bot is there or beyond it.
bot_move_outcome_t Board(bot_move_state_t& bot, const aas_reachability_t& ride) {
    constexpr float AT_START = 20;

    const Heading toStart = HeadingTo(bot, ride.start);
    const Heading toMiddle = HeadingTo(bot, BotMoverBottomCenter(ride));
    // Besides being within 20 units of the start, a bot goes straight for the platform when its
    // middle is nearer or when it stands between the two. With the start 50 units ahead and the
    // middle 90 in the same direction, it takes the start first.
    const bool isPastStart = toStart.distance < AT_START || toMiddle.distance < toStart.distance ||
                             Dot(toStart.direction, toMiddle.direction) < 0;
    const Heading& way = isPastStart ? toMiddle : toStart;

    bot_move_outcome_t outcome = OutcomeTowards(bot, way.direction);
    BotBlockedTest(bot, way.direction, CheckBelow::No, outcome);
    if (WalksFreely(bot, way.direction)) BotInputSetMove(bot.client, way.direction, CautiousSpeed(way));
    return outcome;
}

}  // namespace

bot_move_outcome_t BotRouteElevator(bot_move_state_t& bot, const aas_reachability_t& reach) {
    if (BotStandsOnMover(bot.origin, bot.entity, reach)) {
        // Arrival counts as soon as the remaining height is less than a barrier, since `Ride` can
        // jump that.
        return Ride(bot, reach, std::abs(bot.origin.z - reach.end.z) < moveVariables.maxBarrier->number);
    }
    // Checked before the platform's position, or a bot that has just stepped off at the top would
    // be sent back to wait at the start.
    if (HasDismounted(bot, reach)) return FinishRide(bot, reach);
    // Also taken when the platform's entity is missing, so the bot waits instead of boarding.
    if (!BotMoverIsDown(reach)) return WaitAtStart(bot, reach, OUTCOME_TYPE_ELEVATOR_UP);
    return Board(bot, reach);
}

bot_move_outcome_t BotRouteElevatorAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    const Vec3 toBottom = BotMoverBottomCenter(reach) - bot.origin;
    const Vec3 toTop = reach.end - bot.origin;
    // Heads for whichever level is nearer in height: with the bottom 30 below and the top 100
    // above, it goes for the bottom.
    BotInputSetMove(bot.client, Normalized(std::abs(toTop.z) > std::abs(toBottom.z) ? toBottom : toTop), 300);
    return {};
}

bot_move_outcome_t BotRouteFuncBob(bot_move_state_t& bot, const aas_reachability_t& reach) {
    const BobbingPositions platform = BotFuncBobStartEnd(reach);
    if (BotStandsOnMover(bot.origin, bot.entity, reach)) {
        return Ride(bot, reach, Distance(platform.current, platform.end) < BOBBING_ARRIVING);
    }
    if (HasDismounted(bot, reach)) return FinishRide(bot, reach);
    // More than 16 units from its starting end the platform is away, and boarding would mean
    // walking off into the gap.
    if (Distance(platform.current, platform.start) > BOBBING_DOCKED) {
        return WaitAtStart(bot, reach, OUTCOME_TYPE_FUNCBOB_WAIT);
    }
    return Board(bot, reach);
}

bot_move_outcome_t BotRouteFuncBobAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    const BobbingPositions platform = BotFuncBobStartEnd(reach);
    // Until the platform is within 16 units of its far end, an airborne bot stays over its middle;
    // after that it makes for the ride's end.
    if (Distance(platform.current, platform.end) >= BOBBING_DOCKED) {
        return KeepToMiddle(bot, HeadingTo(bot, BotMoverBottomCenter(reach)), 5);
    }
    const Heading way = HeadingTo(bot, reach.end);
    MoveCautiously(bot, way.direction, CautiousSpeed(way));
    return OutcomeTowards(bot, way.direction);
}
