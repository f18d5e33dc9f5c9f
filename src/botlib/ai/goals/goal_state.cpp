/*
 * Keeps what each bot wants in a table that callers reach through integer handles. A function
 * given a handle looks its state up first, and without one it does nothing or returns a failure.
 * Setup has to run before item weights are read, because reading ties the weights to the loaded
 * item configuration.
 */
#include "botlib/ai/goals/goal_state.h"

#include "botlib/ai/goals/level_items.h"
#include "botlib/ai/goals/map_spots.h"
#include "botlib/ai/state_table.h"
#include "botlib/ai/weights/evolution.h"
#include "botlib/log.h"

namespace {

BotStateTable<bot_goal_state_t> states{"goal state handle %d out of range\n", "invalid goal state %d\n"};

// Appends one entry per item class in configuration order, even when the class has no weight.
// Entry 5 therefore belongs to the item whose number is 5, and skipping a class would shift all
// those after it.
void BotItemWeightIndexBuild(BoundWeights& weights, const bot_item_config_t& config) {
    for (const bot_item_info_t& info : config) {
        const auto index = BotWeightIndex(*weights.file, info.className);
        if (!index) BotLog_Write("item info %d \"%s\" has no fuzzy weight\r\n", info.number, info.className);
        weights.indexes.push_back(index);
    }
}

// Null both for an unknown handle and for a state without weights, so callers need a single test.
bot_weight_file_t* WeightsOf(int handle) {
    const bot_goal_state_t* state = BotGoalStateGet(handle);
    return state ? state->itemWeights.file.get() : nullptr;
}

}  // namespace

botlibError_t BotGoalAISetup() {
    BotSetGameType(BotVar_Ensure("g_gametype", "0").integer());
    if (!BotLevelItemPoolInit() || !BotItemConfigRead(BotVar_EnsureText("itemconfig", "items.c"))) {
        BotPrint(BOTPRINT_FATAL, "couldn't load item config\n");
        return BOTERR_ITEM_CONFIG;
    }
    BotVar_Ensure("droppedweight", "1000");
    return BOTERR_NONE;
}

void BotGoalAIShutdown() {
    states.clear();
    // Level items hold pointers into the item configuration, so they are released before it.
    botLevelItems.release();
    BotItemConfigFree();
    BotMapInfoFree();
}

int BotNewGoalState(int client) { return states.create({.client = client}); }

void BotDeleteGoalState(int handle) {
    if (states.find(handle, "invalid goal state handle %d\n")) states.destroy(handle);
}

bot_goal_state_t* BotGoalStateGet(int handle) { return states.find(handle); }

void BotClearGoalState(int handle) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return;
    // Only the goals are forgotten here. The item weights, the client and the last area with
    // reachabilities stay.
    state->stack = {};
    state->stackSize = 0;
    state->avoided = {};
}

botlibError_t BotReadItemWeights(int handle, std::string_view fileName) {
    bot_goal_state_t* state = BotGoalStateGet(handle);
    if (!state) return BOTERR_ITEM_WEIGHTS;

    BotWeightFileFree(state->itemWeights);
    // A failed load stores null, so the state ends up without weights and not with its earlier
    // ones.
    state->itemWeights.file = BotWeightFileLoad(fileName);
    if (!state->itemWeights.file) {
        BotPrint(BOTPRINT_FATAL, "couldn't load weights\n");
        return BOTERR_ITEM_WEIGHTS;
    }
    if (!BotItemConfig()) return BOTERR_ITEM_WEIGHTS;
    BotItemWeightIndexBuild(state->itemWeights, *BotItemConfig());
    return BOTERR_NONE;
}

void BotDropItemWeights(int handle) {
    if (bot_goal_state_t* state = BotGoalStateGet(handle)) BotWeightFileFree(state->itemWeights);
}

void BotCrossGoalWeights(int firstParent, int secondParent, int child) {
    const bot_weight_file_t* first = WeightsOf(firstParent);
    const bot_weight_file_t* second = WeightsOf(secondParent);
    bot_weight_file_t* offspring = WeightsOf(child);
    // The parents are only read and the child is changed, so the child needs weights of its own
    // beforehand.
    if (first && second && offspring) BotWeightFileInterbreed(*first, *second, *offspring);
}

void BotMutateGoalWeights(int handle, float /*range*/) {
    if (bot_weight_file_t* weights = WeightsOf(handle)) BotWeightFileMutate(*weights);
}
