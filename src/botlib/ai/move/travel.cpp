/*
 * Takes a bot one think step towards its goal. It first settles what holds the bot up, which may
 * put it on a platform's ride or end the step on an obstacle. With footing, it keeps or replaces
 * the reachability being followed and runs its routine; in the air, it goes on with the last one,
 * unless a jump pad has taken over. The move state links the steps: the reachability, its time
 * limit and the last areas are written in one step and compared in the next.
 */
#include "botlib/ai/move/travel.h"

#include "botlib/aas/entities.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/trace.h"
#include "botlib/ai/move/choice.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/standing.h"
#include "botlib/ai/move/steering.h"

namespace {

constexpr float AVOID_REACH_SECONDS = 6;
constexpr float RIDE_GRACE_SECONDS = 5;   // How long a ride stays valid after the bot was last on the platform.
constexpr float BLOCKED_IMPATIENCE = 10;  // So much faster does a blocked bot's reachability run out.

struct PlatformClass {
    std::string_view name;
    travelType_t travelType;
    int32_t outcomeFlag;
};
constexpr PlatformClass ELEVATOR = {"func_plat", TT_ELEVATOR, OUTCOME_ON_ELEVATOR};
constexpr PlatformClass BOBBING = {"func_bobbing", TT_FUNCBOB, OUTCOME_ON_FUNCBOB};

/// Where the bot is going, and how it may.
struct Destination {
    int goalArea;
    int travelFlags;
};

// At time 100 a walk may be followed until 105 and a rocket jump until 106. For 0 the old time
// stays, which does no harm, as KeepsReachability turns down 0 before it looks at the time.
void Follow(bot_move_state_t& bot, int reachability) {
    bot.lastReachability = reachability;
    if (reachability) bot.reachabilityTime = AAS_WorldTime() + BotReachTimeout(AAS_ReachRecord(reachability));
}

/// True when the ride brings the bot no later to its goal than the way from where it stands. A way down may land on a
/// lift, which would otherwise carry the bot back up as often as it came down.
bool RideLeadsOn(const bot_move_state_t& bot, int ride, int goalArea, int travelFlags) {
    const aas_reachability_t reach = AAS_ReachRecord(ride);
    const int afterRide = AAS_AreaTravelTime(reach.area, reach.end, goalArea, travelFlags);
    const int fromHere = AAS_AreaTravelTime(BotNearestReachArea(bot.origin), bot.origin, goalArea, travelFlags);
    // A travel time of 0 means that there is no way. So the ride is taken when nothing leads on
    // from here, and refused when nothing leads on from its end. With 300 from here, a ride of 100
    // may leave up to 200 to go.
    return fromHere == 0 || (afterRide != 0 && afterRide + reach.travelTime <= fromHere);
}

/// A bot on a platform rides it unless that leads away from its goal. False when no ride is known.
bool JoinRide(bot_move_state_t& bot, const PlatformClass& platform, int model, const Destination& destination,
              bot_move_outcome_t& outcome) {
    const aas_reachability_t current = AAS_ReachRecord(bot.lastReachability);
    // A bot that already follows a ride on this model is not asked again whether it pays, so it
    // does not change its mind halfway.
    if (current.type() != platform.travelType || BotRiddenModel(current) != model) {
        const int ride = AAS_NextMoverReach(0, model);
        if (!ride) {
            if (botlib.developer) {
                BotPrint(BOTPRINT_MESSAGE, "client %d: on %s without reachability\n", bot.client, platform.name);
            }
            return false;
        }
        // True without the outcome flag: the bot may travel on from the platform as from the
        // ground, but does not count as riding.
        if (!RideLeadsOn(bot, ride, destination.goalArea, destination.travelFlags)) return true;
        Follow(bot, ride);
    }
    outcome.flags |= platform.outcomeFlag;
    return true;
}

bool CanTravelFrom(bot_move_state_t& bot, int entityBelow, const Destination& destination,
                   bot_move_outcome_t& outcome) {
    const int model = AAS_EntityModelindex(entityBelow);
    // An entity without a usable model number does not stand in the way of a route.
    if (!IsIndex(model, MAX_MODEL_KINDS)) return true;
    switch (BotModelKind(model)) {
        case MODELKIND_PLAT: return JoinRide(bot, ELEVATOR, model, destination, outcome);
        case MODELKIND_BOBBING: return JoinRide(bot, BOBBING, model, destination, outcome);
        case MODELKIND_DOOR:
        // Doors and statics serve as ground only if an area with reachabilities is found there.
        // The area is also stored in the state, where TravelOnFooting finds it anew.
        case MODELKIND_STATIC: bot.area = BotNearestReachArea(bot.origin); return AAS_AreaReachability(bot.area) != 0;
        // Any other entity is an obstacle, which FindFooting reports as blocking.
        default: return false;
    }
}

/// Sets the move flags by what holds the bot up. False when that is an entity from which no route leads.
bool FindFooting(bot_move_state_t& bot, const Destination& destination, bot_move_outcome_t& outcome) {
    // These two are measured anew at each step. They stay off if the function returns early.
    bot.set(MOVEFLAG_SWIMMING | MOVEFLAG_AGAINSTLADDER, false);
    // Only ever switched on here, so the bot is on the ground if either the game or this test says
    // so.
    if (AAS_StandsOnGround(bot.origin, bot.presenceType, bot.entity)) bot.set(MOVEFLAG_ONGROUND, true);
    if (bot.has(MOVEFLAG_ONGROUND)) {
        const auto entity = BotEntityBelow(bot.origin, bot.presenceType, bot.entity);
        if (entity && !CanTravelFrom(bot, *entity, destination, outcome)) {
            BotMarkBlocked(outcome, *entity, OUTCOME_ON_OBSTACLE);
            return false;
        }
    }
    bot.set(MOVEFLAG_SWIMMING, AAS_IsSwimming(bot.origin));
    bot.set(MOVEFLAG_AGAINSTLADDER, AAS_TouchingLadderFace(bot.origin));
    return true;
}

bot_move_outcome_t BotMoveWithinGoalArea(bot_move_state_t& bot, const bot_goal_info_t& goal) {
    constexpr float ARRIVED = 2.5f;

    bot_move_outcome_t outcome{};
    const Heading way = HeadingTo(bot, goal.origin);
    // The speed falls from 400 at 100 units to 200 at 50, and is 0 within 2.5, so that the bot
    // does not run to and fro over the goal.
    MoveWatchfully(bot, outcome, way.direction, way.distance < ARRIVED ? 0 : way.approachSpeed(4, 100));
    outcome.travelType = bot.has(MOVEFLAG_SWIMMING) ? TT_SWIM : TT_WALK;
    if (bot.has(MOVEFLAG_SWIMMING)) LookAlong(outcome, way.direction, OUTCOME_SWIM_VIEW);

    // Nothing is followed inside the goal area. Should the bot leave it, KeepsReachability fails
    // and a new choice is made.
    bot.lastReachability = 0;
    bot.lastArea = 0;
    bot.lastGoalArea = goal.area;
    bot.lastOrigin = bot.origin;
    return outcome;
}

bool KeepsReachability(bot_move_state_t& bot, int goalArea, int travelFlags, bool isRiding) {
    if (!bot.lastReachability) return false;
    const aas_reachability_t reach = AAS_ReachRecord(bot.lastReachability);
    // Asked at each step, because the caller may allow other ways to travel than when the
    // reachability was chosen.
    if (!AAS_FlagsAllow(travelFlags, AAS_TravelTypeFlag(reach.travelType))) return false;

    const float now = AAS_WorldTime();
    switch (reach.type()) {
        // A rope carries the bot through other areas, so a change of area does not end this one as
        // it does in the default case.
        case TT_GRAPPLEHOOK: return bot.reachabilityTime >= now && !bot.has(MOVEFLAG_GRAPPLERESET);
        case TT_ELEVATOR:
        case TT_FUNCBOB:
            // Renewed at each step on the platform, so the limit runs only while the bot is off
            // it: waiting for it or having just left it. Reaching the area at the far end ends the
            // ride whatever the time.
            if (isRiding) bot.reachabilityTime = now + RIDE_GRACE_SECONDS;
            return bot.reachabilityTime >= now && bot.area != reach.area;
        // Entering another area or getting another goal calls for a new choice, even with time
        // left.
        default: return bot.reachabilityTime >= now && bot.area == bot.lastArea && goalArea == bot.lastGoalArea;
    }
}

/// Returns the outcome flags of the choice.
int32_t ReplaceReachability(bot_move_state_t& bot, int goalArea, int travelFlags) {
    // The last areas must still be those of the step before, which is why TravelOnFooting updates
    // them only afterwards.
    const ReachChoice choice = BotChooseReachability(
        {bot.origin, bot.area, goalArea, travelFlags, bot.lastArea, bot.lastGoalArea, bot.avoidReach, bot.avoidSpots});
    bot.reachabilityArea = bot.area;
    // A jump made for the old reachability must not count for the new one.
    bot.jumpReachability = 0;
    bot.set(MOVEFLAG_GRAPPLERESET, false);
    Follow(bot, choice.reachability);
    // Noted when the choice is made, whether or not the bot gets along it; BotClearLastAvoidReach
    // can take it back.
    if (choice.reachability) BotAvoidReachAdd(bot.avoidReach, choice.reachability, AVOID_REACH_SECONDS);
    return choice.outcomeFlags;
}

void FinishStep(bot_move_state_t& bot, const bot_move_outcome_t& outcome) {
    // With a think time of 0.1, each blocked step costs a whole second on top of the time that
    // passes, so a limit of 5 seconds is used up in about five steps.
    if (outcome.blocked) bot.reachabilityTime -= BLOCKED_IMPATIENCE * bot.thinkTime;
    bot.lastOrigin = bot.origin;
}

void TravelOnFooting(bot_move_state_t& bot, const bot_goal_info_t& goal, int travelFlags, bot_move_outcome_t& outcome) {
    bot.area = BotNearestReachArea(bot.origin);
    if (bot.area == 0) {
        outcome.failure = true;
        outcome.type = OUTCOME_TYPE_IN_SOLID;
        BotMarkBlocked(outcome, 0);
        return;
    }
    // Ends here without FinishStep: the move within the goal area stores the last origin itself,
    // and there is no reachability whose time could be shortened.
    if (bot.area == goal.area) {
        outcome = BotMoveWithinGoalArea(bot, goal);
        return;
    }

    // Read now, because the routine run below replaces the outcome and its flags.
    const bool isRiding = outcome.flags & (OUTCOME_ON_ELEVATOR | OUTCOME_ON_FUNCBOB);
    const bool keeps = KeepsReachability(bot, goal.area, travelFlags, isRiding);
    const int32_t choiceFlags = keeps ? 0 : ReplaceReachability(bot, goal.area, travelFlags);
    // Set after both the test and the choice, which compare with the values of the step before.
    bot.lastGoalArea = goal.area;
    bot.lastArea = bot.area;

    if (bot.lastReachability) {
        BotRunTravelRoutine(bot, AAS_ReachRecord(bot.lastReachability), outcome);
    } else {
        outcome.failure = true;
    }
    // Added after the routine, whose outcome would otherwise wipe them out.
    outcome.flags |= choiceFlags;
    FinishStep(bot, outcome);
}

/// Takes up the pad's flight that suits the goal, and returns true; or else any flight that it has.
bool FollowJumpPad(bot_move_state_t& bot, int padArea, Vec3 origin, int goalArea) {
    const auto follow = [&](int reachability) {
        bot.lastReachability = reachability;
        bot.lastArea = padArea;
    };
    // With jump pads as the only way allowed, the choice falls on one of the pad's flights or on
    // none.
    const ReachQuery query{origin,       padArea,          goalArea,      TRAVELFLAG_JUMPPAD,
                           bot.lastArea, bot.lastGoalArea, bot.avoidReach};
    if (const int chosen = BotChooseReachability(query).reachability) {
        follow(chosen);
        return true;
    }
    for (int number = AAS_NextAreaReachability(padArea, 0); number;
         number = AAS_NextAreaReachability(padArea, number)) {
        // Does not stop at the first, so the last flight in the area's list is the one kept.
        if (AAS_ReachRecord(number).type() == TT_JUMPPAD) follow(number);
    }
    return false;
}

/// A pad throws a bot between two think steps, so it is looked for along the way that the bot has come.
void NoticeJumpPads(bot_move_state_t& bot, int goalArea) {
    // At a think time of 0.1 and a speed of 800, this looks 160 units back in a straight line.
    const Vec3 twoStepsAgo = bot.origin - 2 * bot.thinkTime * bot.velocity;
    std::array<int32_t, 16> areas{};
    bool metPad = false;
    // Runs backwards through a line traced from the bot to its past, so it begins with the area
    // that the bot was in first.
    for (int index = AAS_TraceAreas(bot.origin, twoStepsAgo, areas) - 1; index >= 0; --index) {
        if (!AAS_AreaIsJumpPad(areas[index])) continue;
        metPad = true;
        // Only a flight that suits the goal ends the search. With a makeshift one, the remaining
        // areas are still tried and may replace it.
        if (FollowJumpPad(bot, areas[index], twoStepsAgo, goalArea)) return;
    }
    if (botlib.developer && metPad && !bot.lastReachability) {
        BotPrint(BOTPRINT_MESSAGE, "client %d didn't find jumppad reachability\n", bot.client);
    }
}

void TravelInAir(bot_move_state_t& bot, const bot_goal_info_t& goal, bot_move_outcome_t& outcome) {
    NoticeJumpPads(bot, goal.area);
    // The time limit is not looked at here: a bot in flight goes on with what it began, and a new
    // choice waits for footing.
    if (bot.lastReachability) BotRunAirborneRoutine(bot, AAS_ReachRecord(bot.lastReachability), outcome);
    FinishStep(bot, outcome);
}

}  // namespace

void BotTravelToGoal(bot_move_outcome_t& outcome, int handle, const bot_goal_info_t* goal, int travelFlags) {
    // Cleared before the handle is looked up, so the caller gets an empty outcome even for a bad
    // one.
    outcome = {};
    bot_move_state_t* bot = BotMoveStateGet(handle);
    if (!bot) return;
    // Comes before anything can return or pick a new reachability, so a bot without a goal lets go
    // of its grapple too.
    BotGrappleRelease(*bot);
    if (!goal) {
        outcome.failure = true;
        return;
    }
    if (!FindFooting(*bot, {goal->area, travelFlags}, outcome)) return;

    // One of the three is enough: water and ladders count as footing, since new reachabilities can
    // be chosen from them.
    if (bot->has(MOVEFLAG_ONGROUND | MOVEFLAG_SWIMMING | MOVEFLAG_AGAINSTLADDER)) {
        TravelOnFooting(*bot, *goal, travelFlags, outcome);
    } else {
        TravelInAir(*bot, *goal, outcome);
    }
}
