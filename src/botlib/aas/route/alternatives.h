// Places to pass on the ways to a goal that are not the shortest, so that a team need not all take the same one.
#pragma once

#include <span>

#include "api/botlib_navigation.h"

/// The working memory for the loaded map.
void AAS_AltRouteSetup();
void AAS_AltRouteTeardown();

/// One goal for each group of touching areas about midway. `kinds` are `ALTROUTE_` bits. Returns how many it wrote.
int AAS_AltRouteGoals(Vec3 start, int startArea, Vec3 goal, int goalArea, int travelFlags,
                      std::span<aas_altroute_goal_t> goals, int kinds);
