// Running jumps and drops between floors that do not touch.
#include <optional>

#include "botlib/aas/bsp.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/costs.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/probes.h"

namespace {

constexpr float MIN_GAP = 4;

/// A runner crosses a level gap up to this width without a jump.
constexpr float MAX_STRIDE = 48;
constexpr float STRIDE_SPEED = 400;

// Compared with a squared horizontal length, so it amounts to about 10 units. Being just under
// 100, it lets a jump of exactly 10 through.
constexpr float MIN_JUMP_LENGTH_SQUARED = 99.99999f;

// A leap that ChooseLeap proposes and LandsIn tries out. Its type settles the take-off: TT_JUMP
// gets an upward push, TT_WALKOFFLEDGE none.
struct Leap {
    Vec3 start;
    Vec3 end;
    travelType_t type;
    float speed;  // Horizontal, with something in hand.
};

void CompareFloors(int fromFloor, int toFloor, EdgeGap& gap) {
    for (const int fromEdge : AAS_FaceEdges(AAS_Face(fromFloor))) {
        for (const int toEdge : AAS_FaceEdges(AAS_Face(toFloor))) {
            AAS_EdgeGapPoints(AAS_EdgePoints(std::abs(fromEdge)), AAS_FacePlaneOf(fromFloor),
                              AAS_EdgePoints(std::abs(toEdge)), AAS_FacePlaneOf(toFloor), gap);
        }
    }
}

EdgeGap NarrowestGap(int from, int to) {
    EdgeGap gap;
    for (const int fromFloor : AAS_AreaFaces(from)) {
        if (!AAS_FaceHasFlag(fromFloor, FACEFLAG_GROUND)) continue;
        for (const int toFloor : AAS_AreaFaces(to)) {
            if (AAS_FaceHasFlag(toFloor, FACEFLAG_GROUND)) CompareFloors(fromFloor, toFloor, gap);
        }
    }
    return gap;
}

// Tries a stride first, then a fall without upward speed, then a jump. A gap of 40 whose ends
// differ by 4 in height is a stride at 400; if they differ by 8, the arcs decide. An arc speed of
// 200 is raised to 240 for a fall but to 210 for a jump.
std::optional<Leap> ChooseLeap(const EdgeGap& gap) {
    const Vec3 start = AAS_SegmentMiddle(gap.starts);
    const Vec3 end = AAS_SegmentMiddle(gap.ends);
    if (gap.distance <= MAX_STRIDE && std::abs(start.z - end.z) < 8) {
        return Leap{start, end, TT_WALKOFFLEDGE, STRIDE_SPEED};
    }
    if (const auto speed = AAS_SpeedForJumpArc(0, start, end)) return Leap{start, end, TT_WALKOFFLEDGE, *speed * 1.2f};

    const auto speed = AAS_SpeedForJumpArc(aasPhysics.jumpVelocity, start, end);
    if (!speed || LengthSquared(Flattened(end - start)) < MIN_JUMP_LENGTH_SQUARED) return std::nullopt;
    return Leap{start, end, TT_JUMP, *speed * 1.05f};
}

/// Whether the point is free, and has no harmless floor so close below that a player could simply walk there.
bool IsOverGap(Vec3 point) {
    const aas_trace_result_t drop = AAS_TraceStanding(point, Raised(point, -100));
    if (drop.startSolid) return false;
    // Any one of these proves a gap: nothing hit within 100 units, a surface too steep to stand
    // on, a floor more than maxBarrier down, or lava or slime where the drop ends.
    return drop.fraction >= 1 || aasworld.planes[drop.plane].normal.z < 0.7f ||
           point.z - drop.endPoint.z > aasPhysics.maxBarrier ||
           (AAS_ContentsAtPoint(drop.endPoint) & (CFLAG_LAVA | CFLAG_SLIME));
}

/// Tries straight at the end and a little to either side of it. Landing somewhat beyond the area counts.
bool LandsIn(const Leap& leap, int from, int to) {
    // A leap between two ordinary areas must not touch a cluster portal on its way. When either
    // end is itself a portal, touching one cannot count against it.
    const bool mayPassPortals = AAS_AreaIsClusterPortal(from) || AAS_AreaIsClusterPortal(to);
    const int32_t stopEvents =
        MOVESTOP_HIT_GROUND | MOVESTOPS_SPLASH_OR_HARM | (mayPassPortals ? 0 : MOVESTOP_TOUCH_CLUSTER_PORTAL);
    const Vec3 sideways = Cross(HorizontalDirection(leap.start, leap.end), UP);

    for (const Vec3 aim : {leap.end, leap.end + sideways, leap.end - sideways}) {
        const Vec3 heading = HorizontalDirection(leap.start, aim);
        MovementQuery query = AAS_Flight(leap.start, leap.speed * heading, stopEvents);
        query.onGround = true;
        query.commandMove.z = leap.type == TT_JUMP ? aasPhysics.jumpVelocity : 0;
        query.commandFrames = 3;

        const auto flight = PredictMovement(query, {.takingOff = true});
        // A flight that fails, meets no stop event, or ends in slime, lava or an unwanted portal
        // rejects the whole leap at once. The next aim is tried only after a landing that merely
        // missed the area.
        if (!flight || flight->stopEvent == 0) return false;
        if (flight->stopEvent & (MOVESTOP_ENTER_SLIME | MOVESTOP_ENTER_LAVA | MOVESTOP_TOUCH_CLUSTER_PORTAL))
            return false;
        // The line reaches 64 units back from the landing, so a player who overshoots the area by
        // 40 on level ground still counts as having reached it.
        const Vec3 behind = Raised(flight->endPoint - 64 * heading, 1);
        if (AAS_LineCrosses(flight->endPoint, behind, [&](int area) { return area == to; })) return true;
    }
    return false;
}

float TimeOf(const Leap& leap, int to) {
    const float rise = leap.end.z - leap.start.z;
    const bool countsAsDrop = leap.type == TT_WALKOFFLEDGE && rise > HorizontalDistance(leap.start, leap.end);
    const float jumpTime = Distance(leap.start, leap.end) * 240 / aasPhysics.maxWalkVelocity + aasPhysics.startJumpTime;
    const float time = countsAsDrop ? AAS_DropCost(rise) : std::trunc(jumpTime);
    return AAS_AreaIsJumpPad(to) ? time : time + AAS_FallPenalty(rise);
}

}  // namespace

bool AAS_CalcJumpReach(int from, int to) {
    const auto canStandIn = [](int area) { return AAS_AreaIsGrounded(area) && !AAS_AreaIsCrouchOnly(area); };
    if (!canStandIn(from) || !canStandIn(to)) return false;
    // The checks on distance and bounds are cheap and spare most of the work, since NarrowestGap
    // compares every edge of one area's floors with every edge of the other's.
    const float maxDistance = AAS_MaxJumpDistance();
    if (!AAS_AreasAreNear(from, to, maxDistance)) return false;
    if (aasworld.areas[to].bounds.mins.z > aasworld.areas[from].bounds.maxs.z + AAS_MaxJumpHeight()) return false;

    const EdgeGap gap = NarrowestGap(from, to);
    const auto leap = gap.distance > MIN_GAP && gap.distance < maxDistance ? ChooseLeap(gap) : std::nullopt;
    if (!leap) return false;
    const Vec3 direction = Normalized(leap->end - leap->start);
    // Both points lie one unit inside the gap, just past the take-off and just short of the
    // landing. A floor at either place rules the leap out before any flight is simulated.
    if (!IsOverGap(leap->start + direction) || !IsOverGap(leap->end - direction) || !LandsIn(*leap, from, to)) {
        return false;
    }
    return AAS_AddReachLink(from, {to, 0, 0, leap->start, leap->end, leap->type, AAS_StoredTime(TimeOf(*leap, to))});
}
