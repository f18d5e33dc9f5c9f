// Filling a routing cache, by spreading travel times outwards from its goal.
#pragma once

#include "botlib/aas/route/cache.h"

/// The queues for the loaded map; false when memory is short.
bool AAS_SetupRouteSearch();
void AAS_FreeRouteSearch();

/// Each takes a cache in which nothing is reachable yet.
void AAS_FillAreaCache(RouteCache& cache);
void AAS_FillPortalCache(RouteCache& cache);
