// The routine for the grapple: walk to the start, aim, fire, and let go when the pull has ended.
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/aas/world.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/steering.h"

namespace {

enum class HookState { Away, Flying, Pulling };

bool IsOffhand() { return moveVariables.offhandGrapple->number != 0; }

/// As a weapon, the grapple lets go by itself when the bot stops firing.
void SwitchOff(bot_move_state_t& bot) {
    // The off command is sent only for an offhand grapple, but the flag is cleared either way.
    if (IsOffhand()) BotInputCommand(bot.client, moveVariables.grappleOffCommand->text);
    bot.set(MOVEFLAG_ACTIVEGRAPPLE, false);
}

/// Anyone's hook counts: an entity does not tell whose it is.
bool BotGrappleMissileSeen() {
    for (int entity = AAS_EntityAfter(0); entity; entity = AAS_EntityAfter(entity)) {
        if (AAS_EntityType(entity) != moveVariables.missileType->integer()) continue;
        aas_entity_info_t info;
        AAS_EntityInfo(entity, info);
        if (info.traits.weapon == moveVariables.grapple->integer()) return true;
    }
    return false;
}

HookState BotGrappleHookState(const bot_move_state_t& bot) {
    // The pull flag belongs to this bot and so comes first; the search through the entities is the
    // weaker evidence.
    if (bot.has(MOVEFLAG_GRAPPLEPULL)) return HookState::Pulling;
    return BotGrappleMissileSeen() ? HookState::Flying : HookState::Away;
}

/// False when something would catch the hook well short of its target.
bool Fire(bot_move_state_t& bot, Vec3 eye, Vec3 target) {
    constexpr float MAX_MISS = 16;
    constexpr float FAR_AWAY = 999999;

    // A trace that ends 10 units from the target still allows the shot, one that ends 20 units
    // from it does not.
    if (Distance(AAS_HostTrace(eye, {}, target, bot.entity, CFLAG_SOLID).endPoint, target) > MAX_MISS) return false;
    if (IsOffhand()) {
        BotInputCommand(bot.client, moveVariables.grappleOnCommand->text);
    } else {
        BotInputAttack(bot.client);
    }
    bot.set(MOVEFLAG_ACTIVEGRAPPLE, true);
    // Makes the first progress measured in `WatchPull` huge, so the pull is not judged stalled
    // before there is an earlier distance to compare with.
    bot.lastGrappleDistance = FAR_AWAY;
    return true;
}

void AimAndFire(bot_move_state_t& bot, const aas_reachability_t& reach, bot_move_outcome_t& outcome) {
    constexpr float AT_START = 5;
    constexpr float AIM_TOLERANCE = 2;
    constexpr float BRAKING_DISTANCE = 70;

    // Renewed on each call while aiming, so the patience in `WatchPull` runs from about the time
    // of the shot.
    bot.grappleSeenTime = AAS_WorldTime();
    const Vec3 eye = bot.origin + bot.viewOffset;
    // Comes before the facing test below, which reads the ideal view angles from the outcome.
    LookAlong(outcome, reach.end - eye, OUTCOME_MOVEMENT_VIEW);

    const Heading way = HeadingTo(bot, reach.start);
    // Firing needs both the place and the aim. Until then the bot keeps closing in, braking inside
    // 70 units: at 50 units away the speed is 200.
    if (way.distance >= AT_START || !BotFaces(bot, outcome.idealViewAngles, AIM_TOLERANCE)) {
        MoveWatchfully(bot, outcome, way.direction, way.distance < BRAKING_DISTANCE ? 4 * way.distance : FULL_SPEED);
    } else if (!Fire(bot, eye, reach.end)) {
        outcome.failure = true;
        return;
    }
    const int area = AAS_PointAreaNum(bot.origin);
    // Straying into another area drops the reachability. Area 0 is no proof of that and is
    // ignored.
    if (area != 0 && area != bot.reachabilityArea) bot.giveUpReachability();
}

/// Whether the grapple is still of use, with the target this far away.
bool WatchPull(bot_move_state_t& bot, float distance) {
    constexpr float NEAR_TARGET = 48;
    constexpr float PATIENCE_SECONDS = 0.4f;

    const HookState hook = BotGrappleHookState(bot);
    const float progress = bot.lastGrappleDistance - distance;
    // Close to the target there is no patience: less than 1 unit gained since the last call ends
    // the pull.
    if (hook != HookState::Away && distance < NEAR_TARGET) return progress >= 1;
    // Further out, a lost hook or a stalled pull is borne for 0.4 seconds after the last good
    // call. Going from 200 to 199 units while pulling is a stall; going to 197 renews the time.
    if (hook == HookState::Away || (hook == HookState::Pulling && progress < 2)) {
        return bot.grappleSeenTime >= AAS_WorldTime() - PATIENCE_SECONDS;
    }
    bot.grappleSeenTime = AAS_WorldTime();
    return true;
}

void HoldOn(bot_move_state_t& bot, const aas_reachability_t& reach) {
    const float distance = LevelHeading(bot, reach.end).distance;
    if (WatchPull(bot, distance)) {
        // A weapon grapple needs the attack on every call, since it lets go when firing stops.
        if (!IsOffhand()) BotInputAttack(bot.client);
        bot.lastGrappleDistance = distance;
    } else {
        SwitchOff(bot);
        bot.giveUpReachability();
        // From now on `BotRouteGrapple` only switches off, for as long as this flag stays set, so
        // the bot does not fire again at once.
        bot.set(MOVEFLAG_GRAPPLERESET, true);
    }
}

}  // namespace

bot_move_outcome_t BotRouteGrapple(bot_move_state_t& bot, const aas_reachability_t& reach) {
    bot_move_outcome_t outcome{};
    if (bot.has(MOVEFLAG_GRAPPLERESET)) {
        SwitchOff(bot);
        return outcome;
    }
    if (!IsOffhand()) {
        outcome.weapon = moveVariables.grapple->integer();
        // Assigned before aiming, because a blocked test made there adds its own bits to these
        // flags.
        outcome.flags = OUTCOME_MOVEMENT_WEAPON;
    }
    if (bot.has(MOVEFLAG_ACTIVEGRAPPLE)) {
        HoldOn(bot, reach);
    } else {
        AimAndFire(bot, reach, outcome);
    }
    return outcome;
}

void BotGrappleRelease(bot_move_state_t& bot) {
    if (AAS_ReachRecord(bot.lastReachability).type() == TT_GRAPPLEHOOK) return;
    // A seen time other than 0 means that the bot has at least begun to aim. Setting it to 0 below
    // makes repeated calls end here.
    if (!bot.has(MOVEFLAG_ACTIVEGRAPPLE) && bot.grappleSeenTime == 0) return;
    SwitchOff(bot);
    bot.grappleSeenTime = 0;
}
