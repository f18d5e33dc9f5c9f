// Climbing from one ladder area to the next, and getting on and off at a ladder's ends.
#include <optional>

#include "botlib/aas/areas.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/probes.h"

namespace {

// A tenth of a second for each link made here, whatever the height climbed.
constexpr uint16_t LADDER_TIME = 10;

/// A ladder face of each area and the edge in which they meet, all signed as the first area sees them.
struct Joint {
    int fromFace;
    int toFace;
    int edge;
};

bool IsLadder(int face) { return AAS_FaceHasFlag(face, FACEFLAG_LADDER); }
bool IsVertical(int face) { return std::abs(AAS_FacePlaneOf(face).normal.z) < 0.1f; }
float SizeOf(int face) { return AAS_FacePolygonArea(AAS_Face(face)); }

/// A later joint replaces an earlier one when both of its faces are larger.
std::optional<Joint> FindJoint(int from, int to) {
    std::optional<Joint> best;
    for (const int fromFace : AAS_AreaFaces(from)) {
        if (!IsLadder(fromFace)) continue;
        const auto edges = AAS_FaceEdges(AAS_Face(fromFace));
        for (const int toFace : AAS_AreaFaces(to)) {
            if (!IsLadder(toFace)) continue;
            const auto shared = std::ranges::find_if(edges, [&](int edge) { return AAS_FaceHasEdge(toFace, edge); });
            if (shared == edges.end()) continue;
            // Face sizes of 100 and 100 give way to 110 and 120, but not to 300 and 90. The result
            // can therefore depend on the order of the faces.
            if (!best || (SizeOf(fromFace) > SizeOf(best->fromFace) && SizeOf(toFace) > SizeOf(best->toFace))) {
                best = {fromFace, toFace, *shared};
            }
        }
    }
    return best;
}

Vec3 MiddleOf(int edge) { return AAS_SegmentMiddle(AAS_EdgePoints(edge)); }

/// Down from a ladder that ends above the floor, and up to it by a jump.
bool LinkLadderFoot(int area, int face) {
    const int edge = std::ranges::min(AAS_FaceEdges(AAS_Face(face)), {}, [](int each) { return MiddleOf(each).z; });
    const Vec3 foot = MiddleOf(edge);
    const Vec3 normal = AAS_FacePlaneOf(face).normal;
    const Vec3 clear = foot + 5 * normal;
    // The player's box drops from 5 above to 100 below a point 5 units out along the face's
    // normal. The landing is put 1 unit above where it stops, and that point is looked up for its
    // area.
    const Vec3 landing = Raised(AAS_TraceStanding(Raised(clear, 5), Raised(clear, -100)).endPoint, 1);

    const int below = AAS_PointAreaNum(landing);
    // A ladder can come here once for each neighbour, so links made by an earlier call, in either
    // direction, end the matter.
    if (below == 0 || below == area || AAS_HasReachLink(area, below) || AAS_HasReachLink(below, area)) return false;
    if (std::ranges::any_of(AAS_AreaFaces(below), [](int each) { return IsLadder(each) && IsVertical(each); })) {
        return false;
    }
    // With clear.z at 100 and landing.z at 61 the jump is 44, which must be less than
    // AAS_MaxJumpHeight.
    if (clear.z + 5 - landing.z >= AAS_MaxJumpHeight()) return false;

    const Vec3 grip = Raised(foot - 5 * normal, 10);
    return AAS_AddReachLink(area, {below, face, std::abs(edge), foot, landing, TT_LADDER, LADDER_TIME}) &&
           AAS_AddReachLink(below, {area, face, std::abs(edge), landing, grip, TT_JUMP, LADDER_TIME});
}

}  // namespace

bool AAS_CalcLadderReach(int from, int to) {
    if (!AAS_AreaIsLadder(from) || !AAS_AreaIsLadder(to)) return false;
    const std::optional<Joint> joint = FindJoint(from, to);
    if (!joint || !IsVertical(joint->fromFace)) return false;

    const AasSegment points = AAS_EdgePoints(joint->edge);
    const Vec3 along = points.to - points.from;
    const Vec3 normal = AAS_InwardNormal(joint->fromFace);
    // Lies within the ladder's face and square to the shared edge, so that `before` and `beyond`
    // are 32 units to either side of it.
    const Vec3 across = 32 * Normalized(Cross(normal, along));
    const Vec3 before = AAS_SegmentMiddle(points) - across;
    const Vec3 beyond = AAS_SegmentMiddle(points) + across;
    // The way back is tried only once the way there is in; if it then fails, the first link stays.
    const auto linkBothWays = [&](Vec3 end, Vec3 endBack, travelType_t typeBack) {
        const int edge = std::abs(joint->edge);
        return AAS_AddReachLink(from, {to, joint->fromFace, edge, before, end, TT_LADDER, LADDER_TIME}) &&
               AAS_AddReachLink(to, {from, joint->toFace, edge, beyond, endBack, typeBack, LADDER_TIME});
    };

    // The climb goes on when the second face is upright too, turns by less than about 45 degrees,
    // and the shared edge rises by less than 0.7 units from end to end.
    const bool goesOn =
        IsVertical(joint->toFace) && Dot(normal, AAS_InwardNormal(joint->toFace)) > 0.7f && std::abs(along.z) < 0.7f;
    if (goesOn) return linkBothWays(beyond - 3 * normal, before - 3 * normal, TT_LADDER);
    if (AAS_FaceHasFlag(joint->toFace, FACEFLAG_GROUND)) {
        return linkBothWays(Raised(beyond, 16) - 15 * normal, before, TT_WALKOFFLEDGE);
    }
    // `to` plays no part from here on. The links go to whatever area lies below, so a true result
    // need not mean that `from` now leads to `to`.
    return LinkLadderFoot(from, joint->fromFace);
}
