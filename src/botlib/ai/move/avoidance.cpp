/*
 * Judges whether a reachability should be left out of a route, either because it was chosen too
 * often lately or because the way there enters a marked spot. The first part needs each choice
 * reported as it is made, and both parts leave the decision to the caller. Distances are compared
 * squared throughout, which spares the square roots.
 */
#include "botlib/ai/move/avoidance.h"

#include "botlib/aas/faces.h"
#include "botlib/aas/world.h"

namespace {

constexpr int MAX_TRIES = 5;

/// Whether the bot passes along the line from the reachability's start to its end, and not above or around it.
bool FollowsItsLine(const aas_reachability_t& reach) {
    switch (reach.type()) {
        case TT_JUMP:
        case TT_WALKOFFLEDGE:
        case TT_TELEPORT:
        case TT_ELEVATOR:
        case TT_ROCKETJUMP:
        case TT_BFGJUMP:
        case TT_GRAPPLEHOOK:
        case TT_JUMPPAD:
        case TT_FUNCBOB: return false;
        default: return true;
    }
}

bool RunsInto(const bot_avoid_spot_t& spot, Vec3 origin, const aas_reachability_t& reach) {
    // Whether a way that comes this near enters the spot, and gets nearer to it than `point` is.
    const auto closesIn = [&](float nearestSquared, Vec3 point) {
        // With a radius of 100, a bot 50 from the centre that walks straight away has its nearest
        // point where it stands. The distances are equal, so that leg does not count.
        return nearestSquared < spot.radius * spot.radius && LengthSquared(point - spot.origin) > nearestSquared;
    };
    const float approach = BotSegmentDistanceSquared(spot.origin, origin, reach.start);
    if (closesIn(approach, origin)) return true;
    if (!FollowsItsLine(reach)) return closesIn(approach, reach.start);
    return closesIn(BotSegmentDistanceSquared(spot.origin, reach.start, reach.end), reach.start);
}

}  // namespace

void BotAvoidReachAdd(bot_avoid_reach_t& avoided, int reachability, float seconds) {
    const float now = AAS_WorldTime();
    // Only one reachability is watched at a time. Once its time is up, any choice takes its place
    // with a count of 1; until then, another choice changes nothing.
    if (avoided.endTime < now) {
        avoided = {reachability, now + seconds, 1};
    } else if (avoided.reachability == reachability) {
        avoided = {reachability, now + seconds, avoided.tries + 1};
    }
}

bool BotAvoidsReach(const bot_avoid_reach_t& avoided, int reachability) {
    // Chosen at 10, 12, 14, 16 and 18 for 6 seconds each, a reachability reaches five tries and is
    // avoided up to 24.
    return avoided.reachability == reachability && avoided.endTime >= AAS_WorldTime() && avoided.tries >= MAX_TRIES;
}

int BotAvoidSpotsHit(Vec3 origin, const aas_reachability_t& reach, std::span<const bot_avoid_spot_t> spots) {
    int kind = 0;
    for (const bot_avoid_spot_t& spot : spots) {
        // Among other kinds, the last spot that is hit decides.
        if (RunsInto(spot, origin, reach)) kind = spot.kind;
        if (kind == AVOIDSPOT_ALWAYS) break;
    }
    return kind;
}

float BotSegmentDistanceSquared(Vec3 point, Vec3 start, Vec3 end) {
    const Vec3 projection = AAS_ProjectPointOntoLine(point, start, end);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float toStart = start[axis] - projection[axis];
        const float toEnd = end[axis] - projection[axis];
        // Equal signs mean that both ends lie on the same side of the projection, so it is off the
        // segment and the nearer end counts. For a segment from 0 to 10 on x and the point (15, 3,
        // 0), the differences are -15 and -5, and the result is 25 + 9 = 34.
        if (toStart * toEnd > 0) return LengthSquared(point - (std::abs(toStart) < std::abs(toEnd) ? start : end));
    }
    return LengthSquared(point - projection);
}
