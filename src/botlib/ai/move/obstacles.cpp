/*
 * Feels the space around a bot with traces and turns what they hit into a blocked outcome, a gap
 * distance or a jump. A short trace forward finds entities, a row of traces downward follows the
 * floor, and a trace up, across and down rehearses a barrier jump. Step height and barrier height
 * come from the move settings at each use, and they decide what counts as a step, a gap or a
 * barrier.
 */
#include "botlib/ai/move/obstacles.h"

#include "api/game_state.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/trace.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/standing.h"
#include "botlib/ai/move/steering.h"

namespace {

float StepHeight() { return moveVariables.stepHeight->number; }
float MaxBarrier() { return moveVariables.maxBarrier->number; }

/// On a way that is not steep, whatever the bot can step onto or only brushes with its head does not count.
Bounds FeelerBox(int presenceType, Vec3 direction) {
    constexpr float STEEP = 0.7f;
    constexpr float HEAD_ROOM = 10;
    Bounds box = AAS_PresenceTypeBoundingBox(presenceType);
    // For a unit direction, 0.7 is a slope of about 44 degrees. On anything steeper the whole box
    // is used.
    if (std::abs(direction.z) < STEEP) {
        box.mins.z += StepHeight();
        box.maxs.z -= HEAD_ROOM;
    }
    return box;
}

aas_trace_result_t TraceDown(Vec3 from, float depth, int passEntity) {
    return AAS_TraceBoundingBox(from, Raised(from, -depth), PRESENCETYPE_CROUCH, passEntity);
}

/// Follows the jump up, forwards by `advance` and down again.
bool LandsOnBarrier(const bot_move_state_t& bot, Vec3 advance) {
    const auto trace = [&](Vec3 from, Vec3 to) {
        return AAS_TraceBoundingBox(from, to, PRESENCETYPE_NORMAL, bot.entity);
    };
    const auto endsAboveStep = [&](const aas_trace_result_t& leg) {
        return !leg.startSolid && leg.endPoint.z - bot.origin.z >= StepHeight();
    };
    const aas_trace_result_t up = trace(bot.origin, Raised(bot.origin, MaxBarrier()));
    // Under a ceiling that leaves less than a step of rise, the jump is pointless.
    if (!endsAboveStep(up)) return false;
    // This leg may be cut short by a wall; the way down then starts from where it stopped.
    const aas_trace_result_t across = trace(up.endPoint, Raised(Flattened(bot.origin + advance), up.endPoint.z));
    if (across.startSolid) return false;
    const aas_trace_result_t down = trace(across.endPoint, Raised(Flattened(across.endPoint), bot.origin.z));
    // Something must stop the fall above the bot's own height. With a step height of 18, a landing
    // 24 up counts, while one 12 up can simply be walked onto.
    return down.fraction < 1 && endsAboveStep(down);
}

}  // namespace

std::optional<int> BotEntityHit(const botlib_trace_t& trace) {
    if (trace.startSolid || trace.entity == ENTITY_WORLD || trace.entity == ENTITY_NONE) return std::nullopt;
    return trace.entity;
}

void BotMarkBlocked(bot_move_outcome_t& outcome, int entity, int32_t flags) {
    outcome.blocked = true;
    outcome.blockingEntity = entity;
    // Adds to the flags, so those set earlier in the outcome survive.
    outcome.flags |= flags;
}

void BotBlockedTest(const bot_move_state_t& bot, Vec3 direction, CheckBelow checkBelow, bot_move_outcome_t& outcome) {
    // The reach grows with the vector: a unit direction feels 3 units ahead, one of length 10
    // feels 30.
    const botlib_trace_t ahead =
        AAS_HostTrace(bot.origin, FeelerBox(bot.presenceType, direction), bot.origin + 3 * direction, bot.entity,
                      BOT_WALL_CONTENTS | CFLAG_ENTITYBOX);
    if (const auto entity = BotEntityHit(ahead)) {
        BotMarkBlocked(outcome, *entity);
    } else if (checkBelow == CheckBelow::Yes && !AAS_AreaReachability(bot.area)) {
        const auto below = BotEntityBelow(bot.origin, bot.presenceType, bot.entity);
        if (below) BotMarkBlocked(outcome, *below, OUTCOME_ON_OBSTACLE);
    }
}

void MoveWatchfully(const bot_move_state_t& bot, bot_move_outcome_t& outcome, Vec3 direction, float speed) {
    // A blocked outcome does not hold the move back; it only reports the entity.
    BotBlockedTest(bot, direction, CheckBelow::Yes, outcome);
    Move(bot, outcome, direction, speed);
}

float BotGapAhead(Vec3 origin, Vec3 direction, int passEntity) {
    constexpr int STRIDE = 8;
    constexpr int RANGE = 96;
    constexpr float PROBE_HEIGHT = 24;  // Above the floor before, so that stairs can be followed up.
    constexpr float HARMLESS_DROP = 8;  // Beyond a step.

    const aas_trace_result_t underfoot = TraceDown(origin, 60, passEntity);
    // Positive, so callers that test for more than 0 treat a missing floor as a gap.
    if (underfoot.fraction >= 1) return 1;
    float floor = underfoot.endPoint.z + 1;

    for (int stride = STRIDE; stride <= RANGE; stride += STRIDE) {
        const auto distance = static_cast<float>(stride);
        const Vec3 above = Raised(Flattened(origin + distance * direction), floor + PROBE_HEIGHT);
        const aas_trace_result_t probe = TraceDown(above, 2 * PROBE_HEIGHT + MaxBarrier(), passEntity);
        // A probe that starts inside a wall or high step says nothing about the floor, so the last
        // known height stays.
        if (probe.startSolid) continue;
        // With a step height of 18, a floor 30 below the last one is a gap and one 20 below is
        // not.
        if (probe.endPoint.z < floor - StepHeight() - HARMLESS_DROP) {
            return AAS_ContentsAtPoint(Raised(probe.endPoint, -20)) & CFLAG_WATER ? 0 : distance;
        }
        // Each probe is measured against the floor before it, so a long slope or stairway down is
        // not taken for a gap.
        floor = probe.endPoint.z;
    }
    return 0;
}

bool BotTryBarrierJump(bot_move_state_t& bot, Vec3 direction, float speed) {
    const Vec3 forward = Normalized(Flattened(direction));
    // Looks half a think step ahead: 0.1 seconds at speed 400 gives 20 units.
    if (!LandsOnBarrier(bot, bot.thinkTime * speed * 0.5f * forward)) return false;
    BotInputJump(bot.client);
    BotInputSetMove(bot.client, forward, speed);
    bot.set(MOVEFLAG_BARRIERJUMP, true);
    return true;
}
