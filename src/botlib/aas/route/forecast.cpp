/*
 * Follows a route in thought, asking the routing for one reachability at a time. `forecast` is
 * both the position reached so far and the result: each step is made into a `Leg`, tested for stop
 * events, and only then added to the position and time. The walk ends at the goal, at a stop
 * event, where there is no route, or at a limit of areas or time.
 */
#include "botlib/aas/route/forecast.h"

#include "botlib/aas/route/graph.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/world.h"

namespace {

/// One reachability of the route, from where the forecast stands.
struct Leg {
    int fromArea;
    int number;
    const aas_reachability_t& reach;
    int32_t travelFlags;
    int time;  // To its end.
};

// Leaves the time alone, for a stop before the leg is travelled.
void EndIn(aas_route_forecast_t& forecast, int area, Vec3 point) {
    forecast.endArea = area;
    forecast.endContents = aasworld.settings[area].contents;
    forecast.endPoint = point;
}

void EndAfter(aas_route_forecast_t& forecast, int area, const Leg& leg) {
    EndIn(forecast, area, leg.reach.end);
    forecast.time = WrappingAdd(forecast.time, leg.time);
}

bool StopsForTravelFlags(aas_route_forecast_t& forecast, const Leg& leg, const RouteForecastLimits& limits) {
    if (!(limits.stopEvents & ROUTESTOP_TRAVELFLAGS)) return false;
    const int32_t areaFlags = AAS_AreaTravelFlags(leg.reach.area);
    // A forbidden way of moving stops the forecast before the leg, at its start and without its
    // time. Flags of the area entered stop it after the leg, with the time counted. The first wins
    // when both apply.
    if (leg.travelFlags & limits.stopTravelFlags) {
        EndIn(forecast, leg.fromArea, leg.reach.start);
        forecast.endTravelFlags = leg.travelFlags;
    } else if (areaFlags & limits.stopTravelFlags) {
        EndAfter(forecast, leg.reach.area, leg);
        forecast.endTravelFlags = areaFlags;
    } else {
        return false;
    }
    forecast.stopEvent = ROUTESTOP_TRAVELFLAGS;
    return true;
}

bool StopsInArea(aas_route_forecast_t& forecast, int area, const Leg& leg, const RouteForecastLimits& limits) {
    // Contents end the forecast at the leg's end with its time added, even when the area is only
    // crossed on the way. The stop area leaves the point at the leg's start and the time as it
    // was, though `endArea` names the area itself. Contents win when both apply.
    if ((limits.stopEvents & ROUTESTOP_CONTENTS) && (aasworld.settings[area].contents & limits.stopContents)) {
        EndAfter(forecast, area, leg);
        forecast.stopEvent = ROUTESTOP_CONTENTS;
    } else if ((limits.stopEvents & ROUTESTOP_AREA) && area == limits.stopArea) {
        EndIn(forecast, area, leg.reach.start);
        forecast.stopEvent = ROUTESTOP_AREA;
    }
    // No event is set before the first stop, so any event found here comes from this area.
    return forecast.stopEvent != 0;
}

bool StopsOnLeg(aas_route_forecast_t& forecast, const Leg& leg, const RouteForecastLimits& limits) {
    const auto stopsIn = [&](int area) { return StopsInArea(forecast, area, leg, limits); };
    // The first hit ends the chain: travel flags, then crossed areas in their stored order, then
    // the area of arrival.
    return StopsForTravelFlags(forecast, leg, limits) || std::ranges::any_of(AAS_CrossedAreas(leg.number), stopsIn) ||
           stopsIn(leg.reach.area);
}

}  // namespace

bool AAS_ForecastRoute(aas_route_forecast_t& forecast, int area, Vec3 origin, int goalArea, int travelFlags,
                       const RouteForecastLimits& limits) {
    // The end area stays at the goal until a leg or a stop sets another, so it also shows the goal
    // when there is no route from the start.
    forecast = {.endPoint = origin, .endArea = goalArea, .reserved = forecast.reserved};
    if (area == goalArea) return true;
    // Zero sets no limit of the caller's: in a map of 500 areas, 0 allows 500 steps and 8 allows
    // 8.
    if (limits.maxAreas < 0) return false;

    // A route that takes more steps than there are areas goes round in circles.
    const int maxSteps = std::min(limits.maxAreas > 0 ? limits.maxAreas : INT32_MAX, aasworld.areas.size());
    for (int step = 0; step < maxSteps; ++step) {
        const int number = AAS_FirstReachToGoal(area, forecast.endPoint, goalArea, travelFlags);
        if (number == 0) {
            // The one event that comes with a false result.
            forecast.stopEvent = ROUTESTOP_NOROUTE;
            return false;
        }
        const aas_reachability_t& reach = aasworld.reachabilities[number];
        const Leg leg = {area, number, reach, AAS_TravelTypeFlag(reach.travelType),
                         AAS_InAreaTravelTime(area, forecast.endPoint, reach.start) + reach.travelTime};
        if (StopsOnLeg(forecast, leg, limits)) return true;

        area = reach.area;
        EndAfter(forecast, area, leg);
        forecast.endTravelFlags = leg.travelFlags;
        if (area == goalArea) return true;
        // Tested after the leg is added, so the reported time can exceed the limit. A goal reached
        // on that leg still counts as reached.
        if (limits.maxTime != 0 && forecast.time > limits.maxTime) return false;
    }
    return false;
}
