/*
 * Answers what supports a player at a point by short probes of the world: a trace down for ground,
 * the faces of the area for a ladder, and the contents just below the origin for a liquid.
 */
#include "botlib/aas/physics/footing.h"

#include <algorithm>

#include "base/upright.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/area_tests.h"
#include "botlib/aas/trace.h"

namespace {

constexpr float GROUND_REACH = 10;
constexpr float LADDER_REACH = 3;

/// A player who presses against a wall may be found just inside it.
int AreaAtOrBeside(Vec3 origin) {
    for (const Vec3 nudge : {Vec3{}, Vec3{1, 0, 0}, Vec3{1, 1, 0}, Vec3{-1, 1, 0}, Vec3{-1, -1, 0}}) {
        if (const int area = AAS_PointAreaNum(origin + nudge)) return area;
    }
    return 0;
}

}  // namespace

bool AAS_StandsOnGround(Vec3 origin, int presenceType, int passEntity) {
    const aas_trace_result_t below =
        AAS_TraceBoundingBox(origin, Raised(origin, -GROUND_REACH), presenceType, passEntity);
    if (below.startSolid || below.fraction >= 1 || origin.z - below.endPoint.z > GROUND_REACH) return false;
    // A larger normal z is a flatter floor, so the limit is a least value: at 0.7, slopes of up to
    // about 45 degrees would count. The plane means something only once the trace has hit, hence
    // the test above.
    return aasworld.planes[below.plane].normal.z >= aasPhysics.maxSteepness;
}

bool AAS_TouchingLadderFace(Vec3 origin) {
    const int area = AreaAtOrBeside(origin);
    if (area == 0 || !AAS_AreaIsLadder(area) || AAS_AreaIsCrouchOnly(area)) return false;
    // The distance is taken without its sign, so either side of the face will do.
    return std::ranges::any_of(AAS_AreaFaces(area), [&](int face) {
        return (AAS_Face(face).flags & FACEFLAG_LADDER) &&
               std::abs(AAS_FacePlaneOf(face).distanceTo(origin)) < LADDER_REACH &&
               AAS_PointInFace(std::abs(face), origin, 0.1f);
    });
}

bool AAS_IsSwimming(Vec3 origin) { return (AAS_ContentsAtPoint(Raised(origin, -2)) & LIQUID_CONTENTS) != 0; }

bool AAS_LowerToGround(Vec3& origin, const Bounds& box) {
    const botlib_trace_t fall = AAS_HostTrace(origin, box, Raised(origin, -100), 0, CFLAG_SOLID);
    // When nothing is hit, the origin ends 100 units lower in mid-air, and the result is still
    // true.
    if (!fall.startSolid) origin = fall.endPoint;
    return !fall.startSolid;
}
