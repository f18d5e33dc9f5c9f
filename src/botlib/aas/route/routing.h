// Routes between areas. Times are estimates in hundredths of a second, and never exceed `MAX_TRAVEL_TIME`.
// A query allocates only when it is the first for its goal and travel flags.
#pragma once

#include <optional>

#include "botlib/aas/records.h"

constexpr int MAX_TRAVEL_TIME = 0xFFFF;

/// Builds the tables for a map whose clusters are ready and reads its cache file. False when memory is short.
bool AAS_RoutingSetup();
void AAS_RoutingTeardown();

/// A negative `state` only asks. Returns whether the area was enabled.
bool AAS_EnableRoutingArea(int area, int state);

/// The time to cross the area from one point to another: at least 1.
int AAS_InAreaTravelTime(int area, Vec3 from, Vec3 to);

struct aas_route_t {
    int time;
    int reachability;  // The first one to take.
};

/// The search behind the queries below, for a world whose routing is set up. With an origin, the time includes the
/// way from there to the first reachability.
std::optional<aas_route_t> AAS_AreaTravelTimeToGoalArea(int area, std::optional<Vec3> origin, int goalArea,
                                                        int travelFlags);

/// None until the world is initialized. From the goal itself the time is 1 and the reachability 0.
std::optional<aas_route_t> AAS_RouteToGoalArea(int area, std::optional<Vec3> origin, int goalArea, int travelFlags);

/// One part of that route, or 0.
int AAS_AreaTravelTime(int area, std::optional<Vec3> origin, int goalArea, int travelFlags);
int AAS_FirstReachToGoal(int area, std::optional<Vec3> origin, int goalArea, int travelFlags);

/// Asks for the route between every two areas with the default flags, so that a cache file can hold them all.
void AAS_CreateAllRoutingCache();
