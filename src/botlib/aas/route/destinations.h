// Places to go for a bot that has no goal in mind.
#pragma once

#include <optional>

#include "base/vec3.h"

struct aas_destination_t {
    int area;
    Vec3 origin;
};

/// Somewhere to stand or swim that can be reached from the area.
std::optional<aas_destination_t> AAS_PickRandomGoalArea(int area, int travelFlags);

/// The neighbouring area that is quickest to flee to without passing the enemy, or 0.
int AAS_FindHideArea(Vec3 origin, int area, Vec3 enemyOrigin, int enemyArea, int travelFlags);
