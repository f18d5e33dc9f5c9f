// Measuring, checking and reshaping windings.
#include <algorithm>
#include <vector>

#include "collision/patch/winding.h"
#include "core/error.h"

namespace {

constexpr float MIN_WINDING_AREA = 1;
// Squared, so edges must be at least 0.1 long.
constexpr float MIN_EDGE_LENGTH_SQUARED = 0.01f;

/// The cosine of the sharpest turn that still counts as straight on.
constexpr float STRAIGHT_COSINE = 0.999f;

/// How far `point` lies outside the edge of a clockwise polygon with that normal.
float DistanceOutsideEdge(Vec3 point, Vec3 from, Vec3 to, Vec3 normal) {
    // The cross product points out of the polygon, to the left of a clockwise edge. With the
    // normal (0, 0, 1) and an edge from (0, 0, 0) to (0, 10, 0) it points along -x, so (-3, 5, 0)
    // is 3 outside and (4, 5, 0) gives -4.
    return Dot(point - from, Normalized(Cross(normal, to - from)));
}

void CheckCorner(const cmWinding_t& winding, int32_t index, const cmPlane_t& plane) {
    const Vec3 corner = winding.at(index);
    const Vec3 next = winding.at(index + 1);
    for (const float coordinate : {corner.x, corner.y, corner.z}) {
        if (std::abs(coordinate) > MAX_WORLD_COORD) Com_RaiseError(ERR_DROP, "CheckFace: BUGUS_RANGE: %f", coordinate);
    }
    if (std::abs(plane.distanceTo(corner)) > ON_PLANE_EPSILON)
        Com_RaiseError(ERR_DROP, "CheckWinding: point off plane");
    if (LengthSquared(next - corner) < MIN_EDGE_LENGTH_SQUARED)
        Com_RaiseError(ERR_DROP, "CheckWinding: degenerate edge");
    // A polygon is convex when no point lies outside the line of any edge, so each edge is held
    // against all points.
    for (const Vec3 point : winding.points()) {
        if (DistanceOutsideEdge(point, corner, next, plane.normal) > ON_PLANE_EPSILON) {
            Com_RaiseError(ERR_DROP, "CheckWinding: non-convex");
        }
    }
}

/// Puts the point in place of the run of edges that it is not clearly inside of, if it is clearly outside of any.
void GrowHullByPoint(std::vector<Vec3>& hull, Vec3 point, Vec3 normal) {
    const std::size_t count = hull.size();
    std::vector<float> outside(count);
    for (std::size_t i = 0; i < count; ++i) {
        outside[i] = DistanceOutsideEdge(point, hull[i], hull[(i + 1) % count], normal);
    }
    if (std::ranges::none_of(outside, [](float distance) { return distance > ON_PLANE_EPSILON; })) return;

    // Looser than the test above: an edge whose line the point nearly lies on goes too, so that no
    // almost straight corner remains between it and the new one.
    const auto isReplaced = [&](std::size_t edge) { return outside[edge % count] >= -ON_PLANE_EPSILON; };
    std::vector<Vec3> grown;
    for (std::size_t i = 0; i < count; ++i) {
        // A corner between two replaced edges vanishes. For the square (0, 0), (0, 10), (10, 10),
        // (10, 0), the point (15, 15) is outside the top and right edges, so it takes the place of
        // (10, 10); (15, 5) is outside the right edge alone and is inserted after (10, 10).
        if (isReplaced(i + count - 1) && isReplaced(i)) continue;
        grown.push_back(hull[i]);
        if (isReplaced(i)) grown.push_back(point);
    }
    // If every edge counted as replaced, no corner would survive, and the hull stays as it was.
    if (!grown.empty()) hull = std::move(grown);
}

}  // namespace

Bounds BoundsOfWinding(const cmWinding_t& winding) {
    // Starts inside out, so that the first point sets both corners. Without points it is returned
    // that way.
    Bounds bounds{Splat(MAX_WORLD_COORD), Splat(-MAX_WORLD_COORD)};
    for (const Vec3 point : winding.points()) Bounds_Include(bounds, point);
    return bounds;
}

float AreaOfWinding(const cmWinding_t& winding) {
    float area = 0;
    for (int32_t i = 2; i < winding.numPoints; ++i) {
        // Sums a fan of triangles around the first point, which holds for convex polygons. A 10 by
        // 10 square gives 50 + 50; fewer than three points give 0.
        area += 0.5f * Length(Cross(winding.at(i - 1) - winding.at(0), winding.at(i) - winding.at(0)));
    }
    return area;
}

cmPlane_t PlaneOfWinding(const cmWinding_t& winding) {
    return Plane_FromTriangle(winding.at(0), winding.at(1), winding.at(2)).value_or(cmPlane_t{});
}

Vec3 CentreOfWinding(const cmWinding_t& winding) {
    Vec3 sum;
    for (const Vec3 point : winding.points()) sum += point;
    return sum / static_cast<float>(winding.numPoints);
}

void CheckWinding(const cmWinding_t& winding) {
    // Must come first, as the plane needs three points and `at` divides by their number.
    if (winding.numPoints < 3) Com_RaiseError(ERR_DROP, "CheckWinding: %i points", winding.numPoints);
    const float area = AreaOfWinding(winding);
    if (area < MIN_WINDING_AREA) Com_RaiseError(ERR_DROP, "CheckWinding: %f area", area);
    const cmPlane_t plane = PlaneOfWinding(winding);
    for (int32_t i = 0; i < winding.numPoints; ++i) CheckCorner(winding, i, plane);
}

void DropStraightPoints(cmWinding_t& winding) {
    // The points are rewritten in place, so neighbours are read from a copy. A corner is judged by
    // its original neighbours, even those already dropped, and goes if it turns by less than about
    // 2.6 degrees. A winding squashed onto a line keeps just its ends, so the count can fall below
    // three.
    const Winding before = DuplicateWinding(winding);
    winding.numPoints = 0;
    for (int32_t i = 0; i < before->numPoints; ++i) {
        const Vec3 point = before->at(i);
        const Vec3 incoming = Normalized(point - before->at(i + before->numPoints - 1));
        const Vec3 outgoing = Normalized(before->at(i + 1) - point);
        if (Dot(incoming, outgoing) < STRAIGHT_COSINE) winding.append(point);
    }
}

void GrowHullByWinding(const cmWinding_t& winding, Winding& hull, Vec3 normal) {
    if (!hull) {
        hull = DuplicateWinding(winding);
        return;
    }
    // Works on a vector, because a winding's block cannot grow; the assignment at the end frees
    // the old hull.
    std::vector<Vec3> points(hull->points().begin(), hull->points().end());
    for (const Vec3 point : winding.points()) GrowHullByPoint(points, point, normal);
    hull = WindingFromPoints(points);
}

void PrintWinding(const cmWinding_t& winding) {
    for (const auto [x, y, z] : winding.points()) Com_Print("%f, %f, %f\n", x, y, z);
}
