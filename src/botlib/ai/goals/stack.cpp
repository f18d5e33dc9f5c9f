/*
 * Works the goal stack inside a bot's goal state, an array filled from index 0 with the current
 * goal at the end. Goals are copied in and out, and an unknown handle changes nothing.
 */
#include "botlib/ai/goals/stack.h"

#include "botlib/ai/goals/goal_state.h"
#include "botlib/ai/goals/level_items.h"
#include "botlib/log.h"

namespace {

// Depth 1 is the top. With three goals stacked, depth 2 reads index 1; with one, it fails before
// the index could go below 0.
bool GoalAtDepth(int handle, int depth, bot_goal_info_t& goal) {
    const bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state || state->stackSize < depth) return false;
    goal = state->stack[state->stackSize - depth];
    return true;
}

}  // namespace

void BotStackGoal(int handle, const bot_goal_info_t& goal) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    // The check comes before the write, since the size is also the index of the next free slot.
    if (state->stackSize == MAX_STACKED_GOALS) {
        BotPrint(BOTPRINT_ERROR, "goal heap overflow\n");
        return BotLogGoalStack(handle);
    }
    state->stack[state->stackSize++] = goal;
}

void BotUnstackGoal(int handle) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (state && state->stackSize > 0) --state->stackSize;
}

void BotClearGoalStack(int handle) {
    if (bot_goal_state_t* state = BotGoalStateGet(handle)) state->stackSize = 0;
}

bool BotTopGoal(int handle, bot_goal_info_t& goal) { return GoalAtDepth(handle, 1, goal); }
bool BotGoalBelowTop(int handle, bot_goal_info_t& goal) { return GoalAtDepth(handle, 2, goal); }

void BotLogGoalStack(int handle) {
    const bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    // Logged from the bottom up, so the current goal comes last.
    for (int index = 0; index < state->stackSize; ++index) {
        BotLog_Write("%d: %s", index + 1, BotLoggedGoalName(state->stack[index].number));
    }
}
