/*
 * Chooses places for a bot to go. The random pick starts at a random area number and walks on
 * through the table until an area can be reached and has room to stay. The hiding search compares
 * the reachabilities out of the current area by travel time plus a penalty for nearing the enemy.
 * Neither keeps state between calls, and both report when nothing qualifies.
 */
#include "botlib/aas/route/destinations.h"

#include <cstdlib>

#include "botlib/aas/areas.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/links.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/trace.h"
#include "botlib/log.h"

namespace {

constexpr float MAX_DROP_TO_GROUND = 300;
constexpr float MIN_GROUND_SURFACE = 300;

constexpr float MIN_SQUARED_ENEMY_DISTANCE = 1599.9999f;
constexpr float TIME_PER_UNIT_APPROACHED = 10;

// With 1000 areas, a draw of 16383 gives 499. The highest draw, 32767, gives 1000, which is one
// past the last area; the caller then goes on from 1. The product is taken in 64 bits so that a
// large table can't overflow it.
int RandomAreaNumber() {
    constexpr int RANDOM_MAX = 0x7FFF;
    return static_cast<int>(int64_t{std::rand() & RANDOM_MAX} * aasworld.areas.size() / RANDOM_MAX);
}

/// Where to stand or swim in the area, unless it is too small or too far above the ground.
std::optional<Vec3> PlaceToStay(int area) {
    const Vec3 center = aasworld.areas[area].center;
    if (AAS_AreaIsLiquid(area)) return center;
    if (AAS_PointAreaNum(center) == 0) {
        BotLog_Write("area %d center %f %f %f in solid?", area, center.x, center.y, center.z);
    }
    const aas_trace_result_t drop =
        AAS_TraceBoundingBox(center, center - Vec3{0, 0, MAX_DROP_TO_GROUND}, PRESENCETYPE_CROUCH, AAS_NO_ENTITY);
    // A fraction of 1 means no ground within the drop. The end point is looked up again because
    // the box can fall out of the area into one below.
    const bool landsInArea = !drop.startSolid && drop.fraction < 1 && AAS_PointAreaNum(drop.endPoint) == area;
    if (!landsInArea || AAS_GroundSurfaceOfArea(area) <= MIN_GROUND_SURFACE) return std::nullopt;
    return drop.endPoint;
}

/// The time added for running towards the enemy; none when the way passes too close to it.
std::optional<int> ExposureTime(Vec3 from, Vec3 to, Vec3 enemy) {
    Vec3 nearest = AAS_ProjectPointOntoLine(enemy, from, to);
    // The projection may fall outside the way, and then its end counts instead. On a way from 0 to
    // 100, a projection at 130 gives 130 * 30 > 0 and is replaced, while one at 60 gives 60 * -40
    // < 0 and stays.
    if (Dot(nearest - from, nearest - to) > 0) nearest = to;
    if (LengthSquared(enemy - nearest) < MIN_SQUARED_ENEMY_DISTANCE) return std::nullopt;
    const float approach = std::max(Distance(enemy, from) - Distance(enemy, nearest), 0.0f);
    // Coming from 300 units away to 180 costs 10 * 120 = 1200. Moving away costs nothing.
    return SaturatingCast<uint16_t>(TIME_PER_UNIT_APPROACHED * approach);
}

}  // namespace

std::optional<aas_destination_t> AAS_PickRandomGoalArea(int area, int travelFlags) {
    if (AAS_AreaReachability(area) == 0 || !aasworld.initialized) return std::nullopt;
    int goal = RandomAreaNumber();
    // Counting the tries ends the search after one round of the table, wherever it began.
    for (int tries = 0; tries < aasworld.areas.size(); ++tries, ++goal) {
        if (!AAS_IsArea(goal)) goal = 1;
        if (AAS_AreaReachability(goal) == 0) continue;
        if (AAS_AreaTravelTime(area, aasworld.areas[area].center, goal, travelFlags) == 0) continue;
        if (const auto origin = PlaceToStay(goal)) return aas_destination_t{goal, *origin};
    }
    return std::nullopt;
}

/// The quickest way wins and a way only grows longer, so it is enough to look one reachability ahead.
int AAS_FindHideArea(Vec3 origin, int area, Vec3 enemyOrigin, int enemyArea, int travelFlags) {
    if (!AAS_IsArea(area)) return 0;
    int bestArea = 0;
    int bestTime = INT32_MAX;
    for (const aas_reachability_t& reach : AAS_AreaReachabilities(area)) {
        // Both the way of moving and the area entered must be allowed.
        const int32_t needed = AAS_TravelTypeFlag(reach.travelType) | AAS_AreaTravelFlags(reach.area);
        const auto exposure = ExposureTime(origin, reach.end, enemyOrigin);
        if (!AAS_FlagsAllow(travelFlags, needed) || reach.area == enemyArea || !exposure) continue;
        const int time = AAS_InAreaTravelTime(area, origin, reach.start) + reach.travelTime + *exposure;
        if (time < bestTime) {
            bestArea = reach.area;
            bestTime = time;
        }
    }
    return bestArea;
}
