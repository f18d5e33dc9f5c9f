// The narrowest place between the edges of two floors.
#pragma once

#include "botlib/aas/world.h"

/// Where edges run side by side, the narrowest place is a stretch of each.
struct EdgeGap {
    float distance = 999999;
    AasSegment starts;  // On the first floor.
    AasSegment ends;    // On the second.
};

/// Narrows the gap to that between these two edges, or widens its stretch when they are about as close.
void AAS_EdgeGapPoints(const AasSegment& edge1, const aas_plane_t& floor1, const AasSegment& edge2,
                       const aas_plane_t& floor2, EdgeGap& gap);

/// The point of the plane straight above or below `point`.
constexpr Vec3 AAS_PointOnFloor(Vec3 point, const aas_plane_t& floor) {
    return {point.x, point.y, (floor.distance - floor.normal.x * point.x - floor.normal.y * point.y) / floor.normal.z};
}
