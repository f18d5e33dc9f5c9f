// The routines for swimming and for climbing out of the water.
#include "botlib/aas/bsp.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/steering.h"
#include "botlib/random.h"

namespace {

/// Up to `range` either way. A try to climb out that has failed is not repeated exactly.
float Jitter(float range) { return (BotRandom() - 0.5f) * 2 * range; }

}  // namespace

bot_move_outcome_t BotRouteSwim(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    const Vec3 direction = Normalized(reach.start - bot.origin);
    MoveWatchfully(bot, outcome, direction, FULL_SPEED);
    LookAlong(outcome, direction, OUTCOME_SWIM_VIEW);
    return outcome;
}

bot_move_outcome_t BotRouteWaterJump(bot_move_state_t& bot, const aas_reachability_t& reach) {
    constexpr float AT_BANK = 40;

    // The bot swims where it looks, by the forward key, and adds the upward key at the bank.
    bot_move_outcome_t outcome{};
    outcome.moveDirection = Normalized(Raised(reach.end - bot.origin, 15 + Jitter(40)));
    LookAlong(outcome, outcome.moveDirection, OUTCOME_MOVEMENT_VIEW);
    BotInputBit9(bot.client);
    if (LevelHeading(bot, reach.end).distance < AT_BANK) BotInputBit5(bot.client);
    return outcome;
}

bot_move_outcome_t BotRouteWaterJumpAir(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    const bool isThrownByGame = bot.has(MOVEFLAG_WATERJUMP);
    if (isThrownByGame || !(AAS_ContentsAtPoint(Raised(bot.origin, -32)) & LIQUID_CONTENTS)) return outcome;

    const Vec3 direction = reach.end - bot.origin + Vec3{Jitter(10), Jitter(10), 70 + Jitter(10)};
    Move(bot, outcome, direction, FULL_SPEED);
    LookAlong(outcome, direction, OUTCOME_MOVEMENT_VIEW);
    return outcome;
}
