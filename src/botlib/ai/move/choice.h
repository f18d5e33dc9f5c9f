// Choosing the next hop of a bot's route.
#pragma once

#include <span>

#include "botlib/ai/move/avoidance.h"

struct ReachQuery {
    Vec3 origin;
    int area;
    int goalArea;
    int travelFlags;

    // For as long as the goal stays the same, a bot never turns straight back.
    int lastArea;
    int lastGoalArea;

    bot_avoid_reach_t avoidReach{};
    std::span<const bot_avoid_spot_t> avoidSpots{};
};

struct ReachChoice {
    int reachability = 0;
    int32_t outcomeFlags = 0;  // `OUTCOME_AVOID_SPOT` when a spot ruled one out.
};

/// The reachability out of the area that gets to the goal soonest, the first of equals; 0 when there is none.
ReachChoice BotChooseReachability(const ReachQuery& query);
