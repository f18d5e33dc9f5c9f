// What a bot wants: its item weights, its stack of goals, and the goals that it avoids for a while.
#pragma once

#include <array>

#include "api/botlib.h"
#include "botlib/ai/weights/weight_file.h"

constexpr int MAX_STACKED_GOALS = 7;
constexpr int MAX_AVOID_GOALS = 256;

struct AvoidedGoal {
    int32_t number = 0;
    float endTime = 0;  // From then on the slot is free.
};

struct bot_goal_state_t {
    BoundWeights itemWeights;
    int client = 0;
    int lastReachArea = 0;  // The last area with reachabilities that the bot stood in.
    std::array<bot_goal_info_t, MAX_STACKED_GOALS> stack{};
    int stackSize = 0;
    std::array<AvoidedGoal, MAX_AVOID_GOALS> avoided{};
};

/// Reads the file that "itemconfig" names.
botlibError_t BotGoalAISetup();
void BotGoalAIShutdown();

/// 0 when all are taken.
int BotNewGoalState(int client);
void BotDeleteGoalState(int handle);

/// Null after a message.
bot_goal_state_t* BotGoalStateGet(int handle);

/// Empties the stack and avoids nothing any more.
void BotClearGoalState(int handle);

/// Each class of item takes the weight that has its name.
botlibError_t BotReadItemWeights(int handle, std::string_view fileName);
void BotDropItemWeights(int handle);

/// Both do nothing to a state without weights.
void BotCrossGoalWeights(int firstParent, int secondParent, int child);
void BotMutateGoalWeights(int handle, float range);

/// Evolved weights last only as long as the library does.
inline void BotStoreGoalWeights(int /*handle*/, std::string_view /*fileName*/) {}
