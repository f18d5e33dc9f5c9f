// Walking and swimming into a neighbouring area, and off the edge of a floor.
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/costs.h"
#include "botlib/aas/reach/crossing.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/probes.h"

namespace {

/// Swimmers get stuck in smaller areas, so routes are made to avoid them.
constexpr float MIN_EASY_SWIM_VOLUME = 800;
// Travel times are in hundredths of a second, so this adds two seconds.
constexpr uint16_t TIGHT_SWIM_TIME = 200;

bool AreaHasFace(int area, int face) {
    // The two areas beside a face may list it with opposite signs, so both are accepted.
    return std::ranges::any_of(AAS_AreaFaces(area), [&](int own) { return own == face || own == -face; });
}

/// Offers each edge that the two floors share.
void CompareFloors(int fromFloor, int toFloor, Crossing& best) {
    for (const int edge : AAS_FaceEdges(AAS_Face(fromFloor))) {
        if (!AAS_FaceHasEdge(toFloor, edge)) continue;
        const AasSegment points = AAS_EdgePoints(edge);
        const Vec3 middle = AAS_SegmentMiddle(points);
        // The edge's direction comes from its sign in `fromFloor`, which makes the cross product
        // point away from that floor. Using the normal of `toFloor` lays the direction along the
        // slope that is walked onto.
        const Vec3 outward = Normalized(Cross(points.from - points.to, AAS_FacePlaneOf(toFloor).normal));
        // The middle serves as both start and end. The height offered is that of a point set a
        // little way onto the far floor, so slopes count.
        best.prefer(
            {edge, middle, middle, outward, middle.z + START_INSET * outward.z, Distance(points.from, points.to)});
    }
}

/// Whether the area beyond `sideFace` may lie lower than the floor edge that they meet in.
bool MayDropBeyond(int area, int sideFace, int edge) {
    const int beyond = AAS_Face(sideFace).otherArea(area);
    // Without a floor beyond, a drop is possible, and the trace in `TryDropOff` settles whether
    // there is one.
    if (!AAS_AreaIsGrounded(beyond)) return true;
    for (const int face : AAS_AreaFaces(beyond)) {
        if (std::abs(face) == std::abs(sideFace) || !AAS_FaceHasEdge(face, edge)) continue;
        // The first other face at this edge decides. If it is both solid and ground, the floor
        // simply goes on and nothing drops.
        return !AAS_FaceHasFlag(face, FACEFLAG_SOLID) || !AAS_FaceHasFlag(face, FACEFLAG_GROUND);
    }
    return false;
}

void TryDropOff(int area, int floor, int edge) {
    const AasSegment points = AAS_EdgePoints(edge);
    // For a level floor and an edge from (0, 0) to (0, 64) this gives (-1, 0), so the trace starts
    // at (-8, 32), clear of the edge's middle.
    const Vec3 outward = Normalized(Cross(AAS_FacePlaneOf(floor).normal, points.to - points.from));
    const Vec3 start = AAS_SegmentMiddle(points) + 8 * outward;
    const Vec3 bottom = Raised(start, -1000);
    const aas_trace_result_t fall = AAS_TraceCrouching(start, bottom);
    if (fall.startSolid) return;

    const int below = AAS_PointAreaNum(fall.endPoint);
    const float height = std::abs(start.z - fall.endPoint.z);
    // Landing in the same area is no way out, and an area already linked needs no second way. The
    // place below must also offer footing, which rules out a trace that ended in mid-air.
    if (below == area || AAS_HasReachLink(area, below) || !AAS_AreaHasFooting(below)) return;
    if (AAS_AreaHolds(below, AREACONT_LAVA | AREACONT_SLIME)) return;
    // Portal areas divide the clusters, so a fall through one could end in another cluster.
    if (AAS_LineCrosses(start, bottom, AAS_AreaIsClusterPortal)) return;
    // A maximum of 0 means that there is no limit.
    if (aasPhysics.maxFallHeight != 0 && height > aasPhysics.maxFallHeight) return;

    // The fall penalty is waived where the area below breaks the fall.
    const float time = AAS_DropCost(height) + (AAS_AreaBreaksFall(below) ? 0 : AAS_FallPenalty(height));
    AAS_AddReachLink(area, {below, 0, edge, start, fall.endPoint, TT_WALKOFFLEDGE, AAS_StoredTime(time)});
}

}  // namespace

bool AAS_CalcSwimReach(int from, int to) {
    if (!AAS_AreaIsLiquid(from) || !AAS_AreaIsLiquid(to) || AAS_AreaIsCrouchOnly(to)) return false;
    // Swimmers also move up and down, so height is compared too, unlike for walking.
    if (!AAS_AreasAreNear(from, to, NEIGHBOUR_MARGIN, 3)) return false;
    for (const int face : AAS_AreaFaces(from)) {
        if (!AreaHasFace(to, face)) continue;
        const Vec3 middle = AAS_FaceMidpoint(face);
        if (!(AAS_ContentsAtPoint(middle) & LIQUID_CONTENTS)) continue;
        // A route through roomy water costs 1, through a tight area 201.
        const uint16_t time = 1 + (AAS_VolumeOfArea(to) < MIN_EASY_SWIM_VOLUME ? TIGHT_SWIM_TIME : 0);
        // `from` lists the face, so its inward normal points back into `from`. Subtracting it puts
        // the end 2 units inside `to`. The first shared face that lies in liquid is the one used.
        return AAS_AddReachLink(from,
                                {to, std::abs(face), 0, middle, middle - 2 * AAS_InwardNormal(face), TT_SWIM, time});
    }
    return false;
}

bool AAS_CalcWalkReach(int from, int to) {
    if (!AAS_AreaIsGrounded(from) || !AAS_AreaIsGrounded(to) || !AAS_AreasAreNear(from, to, NEIGHBOUR_MARGIN)) {
        return false;
    }
    // Areas that lie wholly above cannot share a floor edge with this one, which saves comparing
    // their faces.
    if (aasworld.areas[to].bounds.mins.z > aasworld.areas[from].bounds.maxs.z) return false;

    Crossing best;
    for (const int fromFloor : AAS_AreaFaces(from)) {
        if (!AAS_FaceHasFlag(fromFloor, FACEFLAG_GROUND)) continue;
        for (const int toFloor : AAS_AreaFaces(to)) {
            // Every pair of floors is offered, and `best` holds the choice among all their shared
            // edges.
            if (AAS_FaceHasFlag(toFloor, FACEFLAG_GROUND)) CompareFloors(fromFloor, toFloor, best);
        }
    }
    if (!best.found()) return false;
    aas_reachability_t walk = best.onFoot(to, TT_WALK, 1 + AAS_CrouchCost(from, to));
    // Lifts the end slightly off the floor.
    walk.end.z += 0.125f;
    return AAS_AddReachLink(from, walk);
}

void AAS_CalcDropOffReach(int area) {
    if (!AAS_AreaIsGrounded(area) || AAS_AreaIsLiquid(area)) return;
    for (const int floor : AAS_AreaFaces(area)) {
        if (!AAS_FaceHasFlag(floor, FACEFLAG_GROUND)) continue;
        for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
            // A drop shows as a face that is not ground, rises from the same edge and has no level
            // floor behind it.
            const auto opensOnDrop = [&](int face) {
                return !AAS_FaceHasFlag(face, FACEFLAG_GROUND) && AAS_FaceHasEdge(face, edge) &&
                       MayDropBeyond(area, face, edge);
            };
            if (std::ranges::any_of(AAS_AreaFaces(area), opensOnDrop)) TryDropOff(area, floor, edge);
        }
    }
}
