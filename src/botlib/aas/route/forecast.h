// Following a route ahead, one reachability at a time.
#pragma once

#include "api/botlib.h"

/// True at the goal or at a stop event; false without a route or at a limit. `forecast.reserved` is left alone.
bool AAS_ForecastRoute(aas_route_forecast_t& forecast, int area, Vec3 origin, int goalArea, int travelFlags,
                       const RouteForecastLimits& limits);
