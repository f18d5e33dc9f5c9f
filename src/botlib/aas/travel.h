// Which travel flags a route needs.
#pragma once

#include "api/botlib_travel.h"

constexpr bool AAS_FlagsAllow(int32_t allowed, int32_t needed) { return (needed & ~allowed) == 0; }

/// The flags needed to use a reachability with this stored travel type.
int32_t AAS_TravelTypeFlag(int32_t travelType);

/// The flags needed to enter the area; 0 for a number out of range.
int32_t AAS_AreaTravelFlags(int area);
