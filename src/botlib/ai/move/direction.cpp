/*
 * Turns a wanted direction and speed into the bot's input, swimming or on foot. On foot the order
 * matters: settle whether the bot is on the ground, try a barrier jump, turn a walk into a jump at
 * a gap, then predict the move and refuse a bad one before giving input. The barrier jump flag in
 * the bot's state carries that jump over to the calls made in the air.
 */
#include "botlib/ai/move/direction.h"

#include "botlib/aas/physics/footing.h"
#include "botlib/aas/physics/prediction.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/steering.h"

namespace {

constexpr int WALK_FRAMES = 2;
constexpr int MAX_JUMP_FRAMES = 30;

/// A walk is followed for a moment, and a jump until it lands.
MovementQuery QueryFor(const bot_move_state_t& bot, Vec3 commandMove, int moveKind) {
    const bool jumps = moveKind & MOVEKIND_JUMP;
    const bool crouches = !jumps && (moveKind & MOVEKIND_CROUCH);
    // A jump is commanded for one frame and then coasts for up to 30, while a walk is commanded in
    // both of its 2 frames.
    return {
        .entity = bot.entity,
        .origin = Raised(bot.origin, 0.5f),
        .presenceType = crouches ? PRESENCETYPE_CROUCH : PRESENCETYPE_NORMAL,
        .onGround = true,
        .velocity = bot.velocity,
        .commandMove = Raised(commandMove, jumps ? FULL_SPEED : 0),
        .commandFrames = jumps ? 1 : WALK_FRAMES,
        .maxFrames = jumps ? MAX_JUMP_FRAMES : WALK_FRAMES,
        .frameTime = PREDICTION_FRAME_TIME,
        .stopEvents = MOVESTOPS_HARMFUL | MOVESTOP_ENTER_WATER | (jumps ? MOVESTOP_HIT_GROUND : 0),
        .stopArea = 0,
        .visualize = false,
    };
}

bool LandsBeforeGap(const bot_move_state_t& bot, const aas_move_prediction_t& move, Vec3 forward) {
    if (!(move.stopEvent & MOVESTOP_HIT_GROUND)) return false;
    // The course at landing can differ from the wanted one, so a gap along either rules the jump
    // out.
    return BotGapAhead(move.endPoint, Normalized(move.velocity), bot.entity) > 0 ||
           BotGapAhead(move.endPoint, forward, bot.entity) > 0;
}

bool IsWorthMaking(const bot_move_state_t& bot, Vec3 forward, float speed, int moveKind) {
    const auto move = PredictMovement(QueryFor(bot, speed * forward, moveKind));
    // A jump that uses up all 30 frames has not landed in time and counts as bad.
    if (!move || move->frames >= MAX_JUMP_FRAMES || (move->stopEvent & MOVESTOPS_HARMFUL)) return false;
    if (LandsBeforeGap(bot, *move, forward)) return false;
    // The move must gain half of what the speed covers in a think step: at 400 units and 0.1
    // seconds, at least 20.
    return LevelHeading(bot, move->endPoint).distance >= bot.thinkTime * speed * 0.5f;
}

bool BotWalkTowards(bot_move_state_t& bot, Vec3 direction, float speed, int moveKind) {
    constexpr float NEAR_TOP_OF_JUMP = 50;  // An upward speed.

    if (AAS_StandsOnGround(bot.origin, bot.presenceType, bot.entity)) bot.set(MOVEFLAG_ONGROUND, true);
    if (!bot.has(MOVEFLAG_ONGROUND)) {
        // In the air only a barrier jump is steered, once its rise has slowed. The result is true
        // even when no input is given.
        if (bot.has(MOVEFLAG_BARRIERJUMP) && bot.velocity.z < NEAR_TOP_OF_JUMP) {
            BotInputSetMove(bot.client, direction, speed);
        }
        return true;
    }
    if (BotTryBarrierJump(bot, direction, speed)) return true;
    // Cleared once no barrier jump is made, or a later fall would be steered like one.
    bot.set(MOVEFLAG_BARRIERJUMP, false);

    const Vec3 forward = Normalized(Flattened(direction));
    if (!(moveKind & MOVEKIND_JUMP) && BotGapAhead(bot.origin, forward, bot.entity) > 0) moveKind |= MOVEKIND_JUMP;
    if (!IsWorthMaking(bot, forward, speed, moveKind)) return false;

    if (moveKind & MOVEKIND_JUMP) BotInputJump(bot.client);
    if (moveKind & MOVEKIND_CROUCH) BotInputCrouch(bot.client);
    BotInputSetMove(bot.client, forward, speed);
    return true;
}

bool BotSwimTowards(const bot_move_state_t& bot, Vec3 direction, float speed) {
    BotInputSetMove(bot.client, Normalized(direction), speed);
    return true;
}

}  // namespace

bool BotTravelInDirection(int handle, Vec3 direction, float speed, int moveKind) {
    bot_move_state_t* bot = BotMoveStateGet(handle);
    if (!bot) return false;
    if (AAS_IsSwimming(bot->origin)) return BotSwimTowards(*bot, direction, speed);
    return BotWalkTowards(*bot, direction, speed, moveKind);
}
