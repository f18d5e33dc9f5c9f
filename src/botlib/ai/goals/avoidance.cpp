/*
 * Keeps the goals a bot avoids in the fixed slots of its goal state, each with the goal's number
 * and an end on the AAS world clock. Nothing sweeps the slots: an entry simply lapses when the
 * clock reaches its end, and its slot may then be taken over. The functions that take a handle do
 * nothing, or return 0, when it has no goal state.
 */
#include "botlib/ai/goals/avoidance.h"

#include <algorithm>

#include "botlib/aas/world.h"
#include "botlib/ai/goals/level_items.h"
#include "botlib/log.h"

namespace {

constexpr float SHORTEST_RESPAWN_SECONDS = 10;
constexpr float UNKNOWN_RESPAWN_SECONDS = 30;

bool IsRunning(const AvoidedGoal& slot) { return slot.endTime > AAS_WorldTime(); }

}  // namespace

void BotAvoidGoalAdd(bot_goal_state_t& state, int number, float seconds) {
    // The goal's own slot is looked for first, even a lapsed one, so adding a goal again replaces
    // its end, be it sooner or later, rather than using a second slot. At time 100, 30 seconds
    // give an end of 130.
    auto slot = std::ranges::find(state.avoided, number, &AvoidedGoal::number);
    if (slot == state.avoided.end()) slot = std::ranges::find_if_not(state.avoided, IsRunning);
    if (slot != state.avoided.end()) *slot = {number, AAS_WorldTime() + seconds};
}

float BotAvoidSecondsLeft(const bot_goal_state_t& state, int number) {
    for (const AvoidedGoal& slot : state.avoided) {
        if (slot.number == number && IsRunning(slot)) return slot.endTime - AAS_WorldTime();
    }
    return 0;
}

// A respawn time of 0 gives 30 seconds, 5 gives 10, and 40 stays 40.
float BotRespawnAvoidSeconds(const bot_item_info_t& info) {
    return info.respawnTime == 0 ? UNKNOWN_RESPAWN_SECONDS : std::max(info.respawnTime, SHORTEST_RESPAWN_SECONDS);
}

void BotAvoidGoalFor(int handle, int number, float seconds) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    if (seconds < 0) {
        const bot_level_item_t* item = BotLevelItemNumbered(number);
        if (!item) return;
        seconds = BotRespawnAvoidSeconds(*item->info);
    }
    BotAvoidGoalAdd(*state, number, seconds);
}

float BotAvoidGoalTimeLeft(int handle, int number) {
    const bot_goal_state_t* state = BotGoalStateGet(handle);
    return state ? BotAvoidSecondsLeft(*state, number) : 0;
}

void BotCancelAvoidGoal(int handle, int number) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    const auto slot = std::ranges::find_if(
        state->avoided, [number](const AvoidedGoal& each) { return each.number == number && IsRunning(each); });
    // An end of 0 lies in the past, which frees the slot for another goal.
    if (slot != state->avoided.end()) slot->endTime = 0;
}

void BotClearAvoidGoals(int handle) {
    if (bot_goal_state_t* state = BotGoalStateGet(handle)) state->avoided = {};
}

void BotLogAvoidGoals(int handle) {
    const bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    for (const AvoidedGoal& slot : state->avoided) {
        if (!IsRunning(slot)) continue;
        BotLog_Write("avoid goal %s, number %d for %f seconds", BotLoggedGoalName(slot.number), slot.number,
                     slot.endTime - AAS_WorldTime());
    }
}
