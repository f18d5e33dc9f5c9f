#include "botlib/ai/move/look_ahead.h"

#include "botlib/aas/bsp.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/aas/world.h"
#include "botlib/ai/move/choice.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/steering.h"

namespace {

/// Moves `point` along the segment and takes the way off `remaining`. True when that is used up.
bool BotAdvanceAlong(Vec3 start, Vec3 end, float& remaining, Vec3& point) {
    const Heading along(end - start);
    if (remaining > along.distance) {
        point = end;
        remaining -= along.distance;
        return false;
    }
    point = start + remaining * along.direction;
    remaining = 0;
    return true;
}

/// What lies beyond these is not worth looking at before the bot has taken them.
bool EndsTheView(travelType_t type) { return type == TT_TELEPORT || type == TT_ROCKETJUMP || type == TT_BFGJUMP; }

/// The length of a ride does not count, so that a bot looks to where it will get off.
bool IsRide(travelType_t type) { return type == TT_ELEVATOR || type == TT_JUMPPAD || type == TT_FUNCBOB; }

bool BotLineOfSight(int passEntity, Vec3 eye, Vec3 target) {
    return AAS_HostTrace(eye, {}, target, passEntity, BOT_WALL_CONTENTS).fraction >= 1;
}

}  // namespace

bool BotMoveViewTarget(int handle, const bot_goal_info_t* goal, int travelFlags, float lookAhead, Vec3& target) {
    const bot_move_state_t* bot = BotMoveStateGet(handle);
    if (!bot || !goal) return false;

    ReachQuery at{bot->origin, 0, goal->area, travelFlags, bot->lastArea, bot->lastGoalArea, bot->avoidReach};
    int next = bot->lastReachability;
    // With a reachability avoided, the route may run in a circle.
    for (int hops = aasworld.reachabilities.size(); hops > 0 && next && lookAhead > 0; --hops) {
        const aas_reachability_t reach = AAS_ReachRecord(next);
        if (BotAdvanceAlong(at.origin, reach.start, lookAhead, target) || EndsTheView(reach.type())) return true;
        if (!IsRide(reach.type()) && BotAdvanceAlong(reach.start, reach.end, lookAhead, target)) return true;
        if (reach.area != 0 && reach.area == goal->area) {
            BotAdvanceAlong(reach.end, goal->origin, lookAhead, target);
            return true;
        }
        at.origin = reach.end;
        at.area = reach.area;
        next = BotChooseReachability(at).reachability;
        at.lastArea = reach.area;
    }
    return false;
}

bool BotVisiblePositionAhead(Vec3 origin, int area, const bot_goal_info_t* goal, int travelFlags, Vec3& target) {
    constexpr int MAX_HOPS = 20;
    if (!goal || area == 0 || goal->area == 0 || area == goal->area) return false;

    ReachQuery at{origin, area, goal->area, travelFlags, area, goal->area};
    for (int hop = 0; hop < MAX_HOPS; ++hop) {
        const int next = BotChooseReachability(at).reachability;
        if (!next) break;
        const aas_reachability_t reach = AAS_ReachRecord(next);
        const bool seesStart = BotLineOfSight(goal->entity, goal->origin, reach.start);
        if (seesStart || reach.area == goal->area || BotLineOfSight(goal->entity, goal->origin, reach.end)) {
            target = seesStart ? reach.start : reach.end;
            return true;
        }
        at.origin = reach.end;
        at.lastArea = std::exchange(at.area, reach.area);
    }
    return false;
}
