// Steps, barriers, banks and drops: where the edges of two areas lie one above the other.
#include <optional>

#include "botlib/aas/areas.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/costs.h"
#include "botlib/aas/reach/crossing.h"
#include "botlib/aas/reach/probes.h"

namespace {

constexpr float MIN_SURFACE_NORMAL_Z = 0.7f;

/// An edge in a vertical plane, ordered along the plane's horizontal direction.
struct Stretch {
    Vec3 first;
    Vec3 last;
    float from;
    float to;

    // Edges come in either direction. Swapping gives from <= to, which the overlap tests rely on:
    // positions 40 and 8 become 8 and 40, and the points change places with them.
    Stretch(const AasSegment& edge, Vec3 along)
        : first(edge.from), last(edge.to), from(Dot(first, along)), to(Dot(last, along)) {
        if (from <= to) return;
        std::swap(first, last);
        std::swap(from, to);
    }

    /// Its point straight above or below `point`, which lies at `position`.
    Vec3 levelWith(Vec3 point, float position) const {
        // An edge that climbs from 0 to 8 between positions 0 and 32 has height 2 at position 8.
        // The division needs an edge with some horizontal length.
        return {point.x, point.y, first.z + (position - from) * (last.z - first.z) / (to - from)};
    }
};

float Rise(const AasSegment& way) { return way.to.z - way.from.z; }

/// At each end of their overlap, the way from one edge straight up or down to the other.
std::array<AasSegment, 2> OverlapEnds(const Stretch& own, const Stretch& other) {
    const float firstGap = std::abs(own.from - other.from);
    const float lastGap = std::abs(own.to - other.to);
    AasSegment first{own.first, other.first};
    AasSegment last{own.last, other.last};
    if (firstGap < 0.5f && lastGap < 0.5f) return {first, last};

    // Whichever edge sticks out is cut back to where the other ends. With `own` over 0 to 64 and
    // `other` over 16 to 48, `own` is cut at 16 and 48 while `other` keeps both its corners.
    if (firstGap >= 0.1f && own.from < other.from) first.from = own.levelWith(other.first, other.from);
    if (firstGap >= 0.1f && own.from > other.from) first.to = other.levelWith(own.first, own.from);
    if (lastGap >= 0.1f && own.to > other.to) last.from = own.levelWith(other.last, other.to);
    if (lastGap >= 0.1f && own.to < other.to) last.to = other.levelWith(own.last, own.to);
    return {first, last};
}

/// `rim` runs clockwise around its area, seen from above. The crossing's height is the rise to the floor's edge.
std::optional<Crossing> CrossingBetween(const AasSegment& rim, const AasSegment& floorEdge) {
    // A rim on the +y side runs towards +x, so this gives +y, out of the area. Reversing the rim
    // would turn the direction inwards, and with it the offsets taken along it later.
    const Vec3 outward = Normalized(Cross(rim.from - rim.to, UP));
    const auto isInPlane = [&](Vec3 point) { return std::abs(Dot(outward, point) - Dot(outward, rim.to)) <= 0.1f; };
    if (!isInPlane(floorEdge.from) || !isInPlane(floorEdge.to)) return std::nullopt;

    const Vec3 along{-outward.y, outward.x, 0};
    const Stretch own(rim, along);
    const Stretch other(floorEdge, along);
    // Edges that only meet at a corner do not overlap. This also guarantees that an edge cut by
    // levelWith has length, as the cut then falls strictly between its ends.
    if (own.to <= other.from || other.to <= own.from) return std::nullopt;

    const auto [first, last] = OverlapEnds(own, other);
    const float width = Distance(first.to, last.to);
    // When the rises at both ends differ by less than 1, the crossing is put in the middle of the
    // overlap. Otherwise it goes to the end with the smaller rise: 4 and 20 give a crossing at 4,
    // and -40 and -10 one at -40.
    if (std::abs(Rise(first) - Rise(last)) < 1) {
        const Vec3 start = AAS_PointMiddle(first.from, last.from);
        return Crossing{0, start, AAS_PointMiddle(first.to, last.to), outward, Rise(first), width};
    }
    const AasSegment& lower = Rise(first) < Rise(last) ? first : last;
    return Crossing{0, lower.from, lower.to, outward, Rise(lower), width};
}

void CompareWithFloors(int rimEdge, int to, Crossing& best) {
    for (const int floor : AAS_AreaFaces(to)) {
        if (!AAS_FaceHasFlag(floor, FACEFLAG_GROUND)) continue;
        for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
            auto crossing = CrossingBetween(AAS_EdgePoints(rimEdge), AAS_EdgePoints(edge));
            if (!crossing) continue;
            // The sign was needed only for the rim's direction; a link holds the bare number.
            crossing->edge = std::abs(rimEdge);
            best.prefer(*crossing);
        }
    }
}

struct Crossings {
    Crossing ground;  // From the floor of the area left.
    Crossing water;   // From the surface of its liquid.
};

Crossings FindCrossings(int from, int to) {
    Crossings best;
    for (const int face : AAS_AreaFaces(from)) {
        const bool isFloor = AAS_FaceHasFlag(face, FACEFLAG_GROUND);
        // A face that is not ground counts as a surface only if the area is liquid and the face
        // looks mostly upwards out of it.
        if (!isFloor && !(AAS_AreaIsLiquid(from) && -AAS_InwardNormal(face).z >= MIN_SURFACE_NORMAL_Z)) continue;

        // Edges run clockwise seen from the face's front, which for a surface may be below it.
        const bool isReversed = !isFloor && face > 0;
        for (const int edge : AAS_FaceEdges(AAS_Face(face))) {
            CompareWithFloors(isReversed ? -edge : edge, to, isFloor ? best.ground : best.water);
        }
    }
    return best;
}

bool CanJumpOutOfWater(const Crossing& bank) {
    // Liquid has to be found maxWaterJump below the bank's edge, 2 units back on the swimmer's
    // side.
    const Vec3 belowBank = Raised(bank.end - 2 * bank.outward, -aasPhysics.maxWaterJump);
    return bank.height < aasPhysics.maxWaterJump + 24 && AAS_AreaIsLiquid(AAS_PointAreaNum(belowBank));
}

bool TryWalkOffLedge(int from, int to, const Crossing& ledge) {
    // A maxFallHeight of 0 means no limit.
    if (aasPhysics.maxFallHeight != 0 && std::abs(ledge.height) >= aasPhysics.maxFallHeight) return false;
    const Vec3 landing = ledge.end + 2 * ledge.outward;
    const Vec3 top{landing.x, landing.y, ledge.start.z};
    const Vec3 bottom = Raised(landing, 4);
    // The player's box starts level with the ledge, 2 units out, and must get all the way to 4
    // above the landing. Anything in between that stops it refuses the drop, as does a cluster
    // portal on the line.
    const aas_trace_result_t fall = AAS_TraceStanding(top, bottom);
    if (fall.startSolid || fall.fraction < 1 || AAS_PointAreaNum(Raised(fall.endPoint, 1)) != to) return false;
    if (AAS_LineCrosses(top, bottom, AAS_AreaIsClusterPortal)) return false;

    const float time =
        AAS_DropCost(ledge.height) + (AAS_AreaBreaksFall(to) ? 0 : AAS_SummedFallPenalties(ledge.height));
    return AAS_AddReachLink(from, {to, 0, ledge.edge, ledge.start, landing, TT_WALKOFFLEDGE, AAS_StoredTime(time)});
}

}  // namespace

bool AAS_CalcLedgeReach(int from, int to) {
    if (!AAS_AreaHasFooting(from) || !AAS_AreaHasFooting(to) || !AAS_AreasAreNear(from, to, NEIGHBOUR_MARGIN)) {
        return false;
    }
    const auto [ground, water] = FindCrossings(from, to);
    const bool hasHeadroom = !AAS_AreaIsCrouchOnly(from) && !AAS_AreaIsCrouchOnly(to);

    // The order decides where several ways are possible: a step up beats a water jump, and a water
    // jump beats a barrier jump.
    if (ground.found() && ground.height >= 0 && ground.height < aasPhysics.maxStep) {
        return AAS_AddReachLink(from, ground.onFoot(to, TT_WALK, AAS_CrouchCost(from, to)));
    }
    if (water.found() && hasHeadroom && CanJumpOutOfWater(water)) {
        return AAS_AddReachLink(from, {to, 0, water.edge, water.start, water.end + 15 * water.outward, TT_WATERJUMP,
                                       AAS_StoredTime(aasPhysics.waterJumpTime)});
    }
    if (!ground.found()) return false;
    if (ground.height >= 0) {
        // The difference is the depth of the liquid: a bank 30 above the floor and 10 above the
        // surface means 20 units, too deep for a barrier jump.
        const bool isWading = water.found() && ground.height - water.height >= 16;
        return ground.height > 0 && ground.height < aasPhysics.maxBarrier && !isWading && hasHeadroom &&
               AAS_AddReachLink(from, ground.onFoot(to, TT_BARRIERJUMP, aasPhysics.barrierJumpTime));
    }
    // The height is negative from here on. If maxStep is 18, then -10 is walked down and -18 is
    // already a drop.
    if (ground.height > -aasPhysics.maxStep) return AAS_AddReachLink(from, ground.onFoot(to, TT_WALK, 1));
    return TryWalkOffLedge(from, to, ground);
}
