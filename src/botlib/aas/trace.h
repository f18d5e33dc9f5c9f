// Walks along a line through the areas. Neither allocates.
#pragma once

#include <optional>
#include <span>

#include "botlib/aas/records.h"

/// How far a player of this presence type gets. Entities block it too, unless `passEntity` is negative.
/// The fraction ends 0.125 before a blocking plane and the end point 0.25 before it.
aas_trace_result_t AAS_TraceBoundingBox(Vec3 start, Vec3 end, int presenceType, int passEntity);

/// Lists the areas that the line passes through, in order, and returns how many it wrote. `points` is empty, or as
/// long as `areas` to receive where the line enters each.
int AAS_TraceAreas(Vec3 start, Vec3 end, std::span<int32_t> areas, std::span<Vec3> points = {});

/// The nearest hit on an entity of the area, with its `startSolid`, `entity` and `endPoint`.
std::optional<aas_trace_result_t> AAS_AreaEntityTrace(int area, Vec3 start, Vec3 end, int presenceType, int passEntity);
