/*
 * Chooses the level item or roam spot that a bot should head for and stacks it as a goal. Both
 * picking functions prepare a `Chooser`, rate the level items by desire against travel time, and
 * differ only in the filter they pass. The winner is marked as avoided in the same step, which
 * steers the next choice elsewhere. The last two functions are separate tests of a goal that the
 * caller already has.
 */
#include "botlib/ai/goals/choice.h"

#include "api/trace.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/route/routing.h"
#include "botlib/ai/goals/avoidance.h"
#include "botlib/ai/goals/level_items.h"
#include "botlib/ai/goals/stack.h"
#include "botlib/ai/move/standing.h"
#include "botlib/ai/weights/evaluation.h"

namespace {

// Travel times count hundredths of a second, so an item's value is its desire per second of
// travel.
constexpr double TRAVEL_TIMES_PER_SECOND = 100;

/// A little short of a hundredth, so that a bot arrives after an item's return rather than before it.
constexpr double SURE_SECONDS_PER_TRAVEL_TIME = 0.009;

constexpr float DROPPED_AVOID_SECONDS = 10;
constexpr float MISSING_AFTER_SECONDS = 0.5f;

/// A bot that is about to choose.
struct Chooser {
    // Refers to the bot's own state, so that a pick can record the avoided goal there. It must not
    // outlive that state.
    bot_goal_state_t& state;
    int area;
    Vec3 origin;
    BotInventory inventory;
    int travelFlags;

    /// 0 when there is no route.
    int timeTo(int goalArea) const { return AAS_AreaTravelTime(area, origin, goalArea, travelFlags); }
};

/// Whether a choice may fall on an item, given the travel time to it.
using ItemFilter = FunctionRef<bool(const bot_level_item_t& item, int travelTime)>;

/// None for a bot that has no weights to choose by or no area to start from.
std::optional<Chooser> PrepareChoice(int handle, Vec3 origin, BotInventory inventory, int travelFlags) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state || !state->itemWeights.file) return std::nullopt;

    // In mid-air or on a mover, the bot plans from where it last stood.
    const int area = BotCurrentReachArea(origin, state->client);
    // An area without reachabilities leads nowhere, so it doesn't replace the last useful one. A
    // bot that has never stood in a useful area can't choose at all.
    if (area && AAS_AreaReachability(area)) state->lastReachArea = area;
    if (!state->lastReachArea || !BotWeightsFitInventory(*state->itemWeights.file, inventory)) return std::nullopt;
    return Chooser{*state, state->lastReachArea, origin, inventory, travelFlags};
}

/// How much the bot wants the item, wherever it is.
float Desire(const Chooser& bot, const bot_level_item_t& item, float droppedWeight) {
    const BoundWeights& weights = bot.state.itemWeights;
    const auto index = weights.indexFor(item.info->number);
    // A roam spot counts as present without an entity; any other item needs one.
    const bool isThere = item.entity != 0 || item.isRoamSpot();
    if (!index || !isThere || !item.goal.area || !BotItemIsForBots(item)) return 0;

    float desire = BotWeightEvaluateRandom(bot.inventory, *weights.file, *index);
    // The addition comes after the checks above, so "droppedweight" can make a dropped item wanted
    // whose own weight is 0, but not one that was ruled out.
    if (item.isDropped()) desire += droppedWeight;
    if (item.isRoamSpot()) desire *= item.weight;
    return desire;
}

const bot_level_item_t* BestItem(const Chooser& bot, ItemFilter isAllowed) {
    const float droppedWeight = BotVar_GetNumber("droppedweight");
    const bot_level_item_t* best = nullptr;
    double bestValue = 0;
    for (const bot_level_item_t& item : botLevelItems) {
        const float desire = Desire(bot, item, droppedWeight);
        // No route is looked up for an item that isn't wanted. Time 0 then stands for both
        // unwanted and unreachable, and also keeps the division below from dividing by zero.
        const int time = desire > 0 ? bot.timeTo(item.goal.area) : 0;
        // A travel time of 1000 covers 9 seconds of avoidance: an item with 8 seconds left may be
        // chosen, one with 10 is passed over.
        if (time <= 0 || BotAvoidSecondsLeft(bot.state, item.number) > time * SURE_SECONDS_PER_TRAVEL_TIME) continue;

        // Desire 40 at travel time 200 is worth 20 and beats desire 60 at 400, which is worth 15.
        const double value = desire * TRAVEL_TIMES_PER_SECOND / time;
        // The filter comes last because it may need a route of its own. Among equal values the
        // first item stays.
        if (value > bestValue && isAllowed(item, time)) {
            best = &item;
            bestValue = value;
        }
    }
    return best;
}

// The handle must be the one `bot` was prepared from: the avoidance goes into that state, while
// the goal is stacked by handle.
bool PickGoal(int handle, const Chooser& bot, ItemFilter isAllowed) {
    const bot_level_item_t* item = BestItem(bot, isAllowed);
    if (!item) return false;
    bot_goal_info_t goal = BotLevelItemGoal(*item);
    if (item->isRoamSpot()) goal.flags |= GOALFLAG_ROAM;
    // A dropped item gets a fixed time in place of the respawn time of its class.
    const float avoidSeconds = item->isDropped() ? DROPPED_AVOID_SECONDS : BotRespawnAvoidSeconds(*item->info);
    BotAvoidGoalAdd(bot.state, item->number, avoidSeconds);
    BotStackGoal(handle, goal);
    return true;
}

}  // namespace

bool BotPickLongTermGoal(int handle, Vec3 origin, BotInventory inventory, int travelFlags) {
    const auto bot = PrepareChoice(handle, origin, inventory, travelFlags);
    return bot && PickGoal(handle, *bot, [](const bot_level_item_t&, int) { return true; });
}

bool BotPickNearbyGoal(int handle, Vec3 origin, BotInventory inventory, int travelFlags,
                       const bot_goal_info_t* longTermGoal, float maxTime) {
    const auto bot = PrepareChoice(handle, origin, inventory, travelFlags);
    if (!bot) return false;
    // Worked out once, before the items are gone through, since it is the same for all of them.
    const int timeFromHere = longTermGoal ? bot->timeTo(longTermGoal->area) : 0;
    return PickGoal(handle, *bot, [&](const bot_level_item_t& item, int time) {
        const bool isNear = static_cast<float>(time) < maxTime;
        if (!isNear || !longTermGoal || item.isDropped()) return isNear;
        // An item must not lead away from the long-term goal. If that is 500 from here, an item
        // from which it is 450 passes and one from which it is 600 doesn't. Dropped items were let
        // through above on nearness alone.
        return AAS_AreaTravelTime(item.goal.area, item.goal.origin, longTermGoal->area, travelFlags) <= timeFromHere;
    });
}

// Grows the goal's box by the player's, so that testing one point, the player's origin, is enough.
// If both boxes reach from -15 to 15 on an axis, the origin may be up to 30 away, and exactly 30
// still touches.
bool BotGoalTouched(Vec3 origin, const bot_goal_info_t& goal) {
    const Bounds player = AAS_PresenceTypeBoundingBox(PRESENCETYPE_NORMAL);
    const Vec3 mins = goal.origin + (goal.box.mins - player.maxs);
    const Vec3 maxs = goal.origin + (goal.box.maxs - player.mins);
    return std::ranges::all_of(std::array{0, 1, 2},
                               [&](int axis) { return origin[axis] >= mins[axis] && origin[axis] <= maxs[axis]; });
}

bool BotItemGoalMissingInView(int viewer, Vec3 eye, Vec3 /*viewAngles*/, const bot_goal_info_t& goal) {
    if (!(goal.flags & GOALFLAG_ITEM) || goal.entity <= 0) return false;
    // The line goes to the lowest corner of the goal's box. If something solid blocks it, the bot
    // can't tell, and the item isn't reported missing.
    if (AAS_HostTrace(eye, {}, goal.origin + goal.box.mins, viewer, CFLAG_SOLID).fraction < 1) return false;
    aas_entity_info_t entity;
    AAS_EntityInfo(goal.entity, entity);
    // An entity that is no longer updated counts as gone. At time 20, a last update at 19.4 means
    // missing, one at 19.6 doesn't.
    return entity.updateTime < AAS_WorldTime() - MISSING_AFTER_SECONDS;
}
