#include "botlib/aas/reach/edge_gap.h"

#include <optional>

#include "base/upright.h"

namespace {

bool AAS_PointBetween(Vec3 point, const AasSegment& ends) { return Dot(point - ends.from, point - ends.to) <= 0; }

/// The foot of the perpendicular as seen from above, if it falls on the edge. No direction is normalised, so that
/// a point opposite one of the edge's ends finds exactly that end.
std::optional<Vec3> FootOnEdge(Vec3 point, const AasSegment& edge, const aas_plane_t& floor) {
    const Vec3 along = Flattened(edge.to - edge.from);
    if (along == Vec3{}) return std::nullopt;
    const Vec3 foot = AAS_PointOnFloor(edge.from + Dot(point - edge.from, along) / LengthSquared(along) * along, floor);
    return AAS_PointBetween(foot, edge) ? std::optional(foot) : std::nullopt;
}

/// Moves the nearer end out to the point, if that makes the stretch longer.
void Widen(AasSegment& stretch, Vec3 point) {
    const bool isBeyondTo = Distance(point, stretch.from) > Distance(point, stretch.to);
    if (Distance(point, isBeyondTo ? stretch.from : stretch.to) > Distance(stretch.from, stretch.to)) {
        (isBeyondTo ? stretch.to : stretch.from) = point;
    }
}

void Narrow(EdgeGap& gap, Vec3 start, Vec3 end) {
    if (const float distance = Distance(start, end); distance < gap.distance) {
        gap = {distance, {start, start}, {end, end}};
    }
}

}  // namespace

void AAS_EdgeGapPoints(const AasSegment& edge1, const aas_plane_t& floor1, const AasSegment& edge2,
                       const aas_plane_t& floor2, EdgeGap& gap) {
    bool faceEachOther = false;
    const auto offer = [&](std::optional<Vec3> start, std::optional<Vec3> end) {
        if (!start || !end) return;
        faceEachOther = true;
        if (std::abs(Distance(*start, *end) - gap.distance) >= 0.5f) return Narrow(gap, *start, *end);
        Widen(gap.starts, *start);
        Widen(gap.ends, *end);
    };
    for (const Vec3 corner : {edge1.from, edge1.to}) offer(corner, FootOnEdge(corner, edge2, floor2));
    for (const Vec3 corner : {edge2.from, edge2.to}) offer(FootOnEdge(corner, edge1, floor1), corner);
    if (faceEachOther) return;

    for (const Vec3 start : {edge1.from, edge1.to}) {
        for (const Vec3 end : {edge2.from, edge2.to}) Narrow(gap, start, end);
    }
}
