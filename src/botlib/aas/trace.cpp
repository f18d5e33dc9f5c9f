/*
 * Follows a straight line down the world's tree of planes and hands its pieces, area by area, to
 * one of two walkers. `BoxTracer` stops at the first area or entity that blocks a player, while
 * `AreaLister` writes down the areas passed until its list is full. Both rely on `WalkLine`
 * delivering the pieces from start to end. A walker ends the walk by returning false, which is
 * passed up through all the open branches.
 */
#include "botlib/aas/trace.h"

#include "api/trace.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/links.h"
#include "botlib/aas/world.h"

namespace {

/// How far a box trace keeps from a plane, so that it never ends exactly on one.
constexpr float PLANE_CLEARANCE = 0.125f;

/// The part of a line that lies within one branch of the tree.
struct LinePiece {
    Vec3 start;
    Vec3 end;
    int plane = 0;  // The one crossed at its start.
};

/// Hands the pieces of a line to `walker.enter(area, piece)` in order, with area 0 for solid, until that returns false.
/// The walker also says which side of a plane a distance is on and where to cut the line.
template <typename Walker>
bool WalkLine(Walker& walker, int number, LinePiece piece, int openBranches = 1) {
    // Positive numbers are nodes. Anything else is a leaf holding its area negated, so -12 is area
    // 12 and 0 is solid.
    while (number > 0) {
        const aas_node_t& node = aasworld.nodes[number];
        const aas_plane_t& plane = aasworld.planes[node.plane];
        const float startDistance = plane.distanceTo(piece.start);
        const float endDistance = plane.distanceTo(piece.end);
        const bool startsInFront = Walker::IsFront(startDistance);
        const bool endsInFront = Walker::IsFront(endDistance);
        if (startsInFront != endsInFront) {
            // Each cut opens one more level of recursion, and this bounds the depth.
            if (openBranches == AAS_MAX_OPEN_BRANCHES) {
                BotPrint(BOTPRINT_ERROR, "%s: stack overflow\n", Walker::NAME);
                return false;
            }
            const Vec3 cut = piece.start + Walker::CutFraction(startDistance, endDistance) * (piece.end - piece.start);
            const int startSide = startsInFront ? node.front : node.back;
            // The side with the start goes first, which keeps the pieces in order. If the walker
            // stops there, the far side is never visited.
            if (!WalkLine(walker, startSide, {piece.start, cut, piece.plane}, openBranches + 1)) return false;
            // The rest of the line is followed by the loop, starting at the cut and remembering
            // this node's plane as the one crossed.
            piece = {cut, piece.end, node.plane};
        }
        number = endsInFront ? node.front : node.back;
    }
    return walker.enter(-number, piece);
}

struct BoxTracer {
    static constexpr std::string_view NAME = "AAS_TraceBoundingBox";

    Vec3 start;
    Vec3 end;
    int presenceType;
    int passEntity;
    aas_trace_result_t result{};

    static bool IsFront(float distance) { return distance >= 0; }

    static float CutFraction(float startDistance, float endDistance) {
        // The clearance takes the sign of the start's side, so the cut falls short of the plane
        // from either direction. Distances 10 and -10 give 9.875 / 20, about 0.494. A start nearer
        // than the clearance gives a negative fraction, hence the 0.001.
        const float clearance = startDistance < 0 ? -PLANE_CLEARANCE : PLANE_CLEARANCE;
        const float fraction = (startDistance - clearance) / (startDistance - endDistance);
        return fraction < 0 ? 0.001f : fraction > 1 ? 0.999f : fraction;
    }

    bool enter(int area, const LinePiece& piece) {
        // An area that does not admit this presence type blocks just as solid does.
        if (area == 0 || !(aasworld.settings[area].presenceType & presenceType)) {
            stopBefore(area, piece);
            return false;
        }
        if (passEntity >= 0) {
            if (const auto hit = AAS_AreaEntityTrace(area, piece.start, piece.end, presenceType, passEntity)) {
                stopAtEntity(*hit);
                return false;
            }
        }
        // Set after both tests, so when the trace stops this still names the last area it got
        // through.
        result.lastArea = area;
        return true;
    }

    void stopBefore(int area, const LinePiece& piece) {
        result.area = area;
        result.plane = piece.plane;
        result.endPoint = piece.start;
        // The blocked piece is the line's first, so nothing was passed and the fraction stays 0.
        result.startSolid = piece.start == start;
        if (result.startSolid) return;

        const Vec3 direction = Normalized(end - start);
        result.fraction = fractionAt(piece.start);
        // The cut already lies short of the plane, and this backs off again along the line.
        // Head-on from 10 units away, the fraction is measured at 9.875 and the end point lies at
        // 9.75.
        result.endPoint -= PLANE_CLEARANCE * direction;
        // Planes are stored in pairs facing opposite ways, such as 6 and 7. This picks the one
        // that faces against the line.
        if (Dot(direction, aasworld.planes[piece.plane].normal) > 0) result.plane ^= 1;
    }

    void stopAtEntity(aas_trace_result_t hit) {
        hit.lastArea = result.lastArea;
        // The entity was traced along one piece, so the fraction is worked out again over the
        // whole line.
        if (!hit.startSolid) hit.fraction = fractionAt(hit.endPoint);
        result = hit;
    }

    // A line of no length would divide 0 by 0.
    float fractionAt(Vec3 point) const { return start == end ? 0 : Distance(point, start) / Distance(end, start); }
};

struct AreaLister {
    static constexpr std::string_view NAME = "AAS_TraceAreas";

    std::span<int32_t> areas;
    std::span<Vec3> points;
    int count = 0;

    static bool IsFront(float distance) { return distance > 0; }

    /// The distances differ in sign, so it lies between 0 and 1.
    static float CutFraction(float startDistance, float endDistance) {
        return startDistance / (startDistance - endDistance);
    }

    bool enter(int area, const LinePiece& piece) {
        // Solid is skipped and the walk goes on, so areas behind a wall are listed too.
        if (area == 0) return true;
        if (!points.empty()) points[count] = piece.start;
        areas[count++] = area;
        // False once the list is full. The check comes after the write, so the list must have room
        // for at least one area.
        return count < std::ssize(areas);
    }
};

}  // namespace

aas_trace_result_t AAS_TraceBoundingBox(Vec3 start, Vec3 end, int presenceType, int passEntity) {
    BoxTracer tracer{start, end, presenceType, passEntity};
    // True means that no piece was blocked, so the whole line is clear.
    if (aasworld.loaded && WalkLine(tracer, AAS_ROOT_NODE, {start, end})) {
        tracer.result.fraction = 1;
        tracer.result.endPoint = end;
    }
    return tracer.result;
}

int AAS_TraceAreas(Vec3 start, Vec3 end, std::span<int32_t> areas, std::span<Vec3> points) {
    if (areas.empty()) return 0;
    // A caller that reads the first place without looking at the count finds area 0.
    areas[0] = 0;
    AreaLister lister{areas, points};
    if (aasworld.loaded) WalkLine(lister, AAS_ROOT_NODE, {start, end});
    return lister.count;
}

std::optional<aas_trace_result_t> AAS_AreaEntityTrace(int area, Vec3 start, Vec3 end, int presenceType,
                                                      int passEntity) {
    const Bounds player = AAS_PresenceTypeBoundingBox(presenceType);
    botlib_trace_t nearest{.fraction = 1};
    bool isBlocked = false;
    for (const aas_link_t* link = AAS_FirstLinkInArea(area); link; link = link->nextInArea) {
        if (link->entity == passEntity || link->entity == AAS_NO_ENTITY) continue;
        // `|=` still makes the call after an earlier hit, where `||` would skip entities that may
        // be nearer.
        isBlocked |= AAS_HostEntityTrace(link->entity, start, player, end, CFLAG_SOLID | CFLAG_PLAYERCLIP, nearest);
    }
    if (!isBlocked) return std::nullopt;
    // The fraction is left at 0, since these points span just the piece that was passed in.
    return aas_trace_result_t{.startSolid = nearest.startSolid, .endPoint = nearest.endPoint, .entity = nearest.entity};
}
