// Traces and tests against the map together with the linked entities. Nothing here is re-entrant.
#pragma once

#include <cstdint>

#include "api/game_entity.h"
#include "api/trace.h"

/// Sweeps `box` through everything but `passEntity`, what it owns, and what shares its owner.
traceResult_t SV_WorldTrace(Vec3 start, const Bounds& box, Vec3 end, int32_t passEntity, int32_t contentMask,
                            bool capsule);

/// Sweeps it against one entity alone. A number that names none hits nothing.
traceResult_t SV_TraceEntity(Vec3 start, const Bounds& box, Vec3 end, int32_t number, int32_t contentMask,
                             bool capsule);

/// Whether the box, in world coordinates, reaches into the entity's own shape.
bool SV_EntityContact(const Bounds& box, const gameEntity_t& entity, bool capsule);

/// The contents of the map and of every entity there, whatever its `contentMask`.
int32_t SV_ContentsAtPoint(Vec3 point, int32_t passEntity);

/// Whether `to` may be visible from `from`; the second also looks through closed doors.
bool SV_PointsInPvs(Vec3 from, Vec3 to);
bool SV_PointsInPvsIgnoringPortals(Vec3 from, Vec3 to);
