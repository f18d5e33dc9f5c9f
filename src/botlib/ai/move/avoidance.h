// What a bot's route keeps away from: a reachability that fails again and again, and spots that the game has marked.
#pragma once

#include <span>

#include "botlib/aas/records.h"

/// A reachability that was chosen lately. Chosen too often in a row, it evidently leads nowhere.
struct bot_avoid_reach_t {
    int reachability;
    float endTime;
    int tries;
};

struct bot_avoid_spot_t {
    Vec3 origin;
    float radius;
    int32_t kind;
};

/// Counts one more choice of the reachability, unless another is still being watched.
void BotAvoidReachAdd(bot_avoid_reach_t& avoided, int reachability, float seconds);

bool BotAvoidsReach(const bot_avoid_reach_t& avoided, int reachability);

/// The kind of a spot that the way from `origin` over the reachability runs into, or 0. `AVOIDSPOT_ALWAYS` goes before
/// the others. A way that only leads out of a spot does not count.
int BotAvoidSpotsHit(Vec3 origin, const aas_reachability_t& reach, std::span<const bot_avoid_spot_t> spots);

float BotSegmentDistanceSquared(Vec3 point, Vec3 start, Vec3 end);
