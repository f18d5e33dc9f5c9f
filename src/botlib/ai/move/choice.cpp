/*
 * Picks the next hop by trying every reachability that leaves the bot's area and adding its own
 * travel time to the time onward from its end. Those being avoided, turning back, forbidden by
 * travel flags or without a route onward drop out first.
 */
#include "botlib/ai/move/choice.h"

#include "botlib/aas/route/reachabilities.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/world.h"

namespace {

bool TurnsBack(const ReachQuery& query, const aas_reachability_t& reach) {
    return query.lastGoalArea == query.goalArea && reach.area == query.lastArea;
}

}  // namespace

ReachChoice BotChooseReachability(const ReachQuery& query) {
    if (query.area == 0) return {};
    const int32_t flagsOfEnds = AAS_AreaTravelFlags(query.area) | AAS_AreaTravelFlags(query.goalArea);
    // A bot that stands in a do-not-enter area, or whose goal lies in one, could not be routed at
    // all without this flag.
    const int32_t allowed = query.travelFlags | (flagsOfEnds & TRAVELFLAG_DONOTENTER);

    ReachChoice best;
    int bestTime = 0;
    for (int number = AAS_NextAreaReachability(query.area, 0); number;
         number = AAS_NextAreaReachability(query.area, number)) {
        const aas_reachability_t reach = AAS_ReachRecord(number);
        if (BotAvoidsReach(query.avoidReach, number) || TurnsBack(query, reach)) continue;
        if (!AAS_FlagsAllow(allowed, AAS_TravelTypeFlag(reach.travelType) | AAS_AreaTravelFlags(reach.area))) continue;

        const int onwardTime = AAS_AreaTravelTime(reach.area, reach.end, query.goalArea, allowed);
        // Zero stands for no route, and would otherwise win as the shortest time.
        if (onwardTime == 0) continue;
        const int time = onwardTime + reach.travelTime;
        if (BotAvoidSpotsHit(query.origin, reach, query.avoidSpots)) {
            // The flag stays set even if another way is found, so it does not mean that the choice
            // failed.
            best.outcomeFlags |= OUTCOME_AVOID_SPOT;
        } else if (!best.reachability || time < bestTime) {
            best.reachability = number;
            bestTime = time;
        }
    }
    return best;
}
