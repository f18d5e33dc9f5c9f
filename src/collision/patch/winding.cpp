/*
 * Makes, copies and clips convex polygons, each a single zone block owned by a `Winding`. A
 * facet's outline typically starts as the huge square of its plane and is cut down by one border
 * after another. Each clip first sorts the points by side; only a winding that truly crosses the
 * plane is rebuilt, and otherwise it is kept, copied or dropped whole. Null means that nothing is
 * left, and clipping in place accepts it, so cuts can be chained without checks.
 */
#include "collision/patch/winding.h"

#include <algorithm>

#include "core/error.h"
#include "core/zone.h"

namespace {

/// The points that a clip may add. In exact arithmetic it would be one.
constexpr int32_t CLIP_SPARE_POINTS = 4;

// A distance of exactly `epsilon` either way still counts as on the plane.
WindingSide SideOfDistance(float distance, float epsilon) {
    return distance > epsilon ? WINDING_FRONT : distance < -epsilon ? WINDING_BACK : WINDING_ON;
}

/// Where the edge meets the plane, exactly so on the axis of an axial one.
Vec3 Crossing(Vec3 from, Vec3 to, const cmPlane_t& plane) {
    const float fromDistance = plane.distanceTo(from);
    // The caller passes ends on opposite sides, so the divisor is never zero. With distances of 3
    // and -1 the point lies 3 / 4 of the way along.
    Vec3 point = from + fromDistance / (fromDistance - plane.distanceTo(to)) * (to - from);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Removes the rounding error on that axis. With a normal of -1 and a distance of 5 the
        // coordinate is -5.
        if (std::abs(plane.normal[axis]) == 1) point[axis] = plane.normal[axis] * plane.distance;
    }
    return point;
}

/// The part on side `kept` of a winding that crosses the plane.
Winding PartOnSide(const cmWinding_t& winding, const cmPlane_t& plane, float epsilon, WindingSide kept) {
    const int32_t capacity = winding.numPoints + CLIP_SPARE_POINTS;
    Winding part = NewWinding(capacity);
    const auto add = [&](Vec3 point) {
        if (part->numPoints == capacity) Com_RaiseError(ERR_DROP, "ClipWinding: points exceeded estimate");
        part->append(point);
    };

    for (int32_t i = 0; i < winding.numPoints; ++i) {
        const Vec3 point = winding.at(i);
        const Vec3 next = winding.at(i + 1);
        const WindingSide side = SideOfDistance(plane.distanceTo(point), epsilon);
        const WindingSide nextSide = SideOfDistance(plane.distanceTo(next), epsilon);
        // Points on the plane go into either part, and an edge adds a crossing only if it runs
        // from clearly front to clearly back or the reverse; an end on the plane already serves as
        // the corner. For a square with distances 2, 2, -2, -2 the front part is the first two
        // points, the crossing after the second and the crossing before the first, still in
        // clockwise order.
        if (side == kept || side == WINDING_ON) add(point);
        if (side != WINDING_ON && nextSide != WINDING_ON && side != nextSide) add(Crossing(point, next, plane));
    }
    if (part->numPoints > MAX_POINTS_ON_WINDING) Com_RaiseError(ERR_DROP, "ClipWinding: MAX_POINTS_ON_WINDING");
    return part;
}

/// The axis on which the normal is longest; the lower one of equals.
std::size_t MajorAxis(Vec3 normal) {
    std::optional<std::size_t> major;
    // Below any length, so that even a zero normal yields axis 0. Only a normal that is not a
    // number on all axes finds none.
    float longest = -1;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) > longest) {
            major = axis;
            longest = std::abs(normal[axis]);
        }
    }
    if (!major) Com_RaiseError(ERR_DROP, "BaseWindingForPlane: no axis found");
    return *major;
}

}  // namespace

Winding NewWinding(int32_t capacity) {
    return Winding(
        static_cast<cmWinding_t*>(Z_Malloc(int64_t{sizeof(cmWinding_t)} + capacity * int64_t{sizeof(Vec3)})));
}

void FreeWinding(const cmWinding_t* winding) { Z_Free(winding); }

Winding WindingFromPoints(std::span<const Vec3> points) {
    Winding winding = NewWinding(static_cast<int32_t>(points.size()));
    for (const Vec3 point : points) winding->append(point);
    return winding;
}

// The copy has room for exactly its own points, so nothing can be appended to it.
Winding DuplicateWinding(const cmWinding_t& winding) { return WindingFromPoints(winding.points()); }

Winding FlipWinding(const cmWinding_t& winding) {
    Winding flipped = DuplicateWinding(winding);
    // Reversing the order turns the front of the winding's plane to the other side.
    std::ranges::reverse(flipped->points());
    return flipped;
}

Winding BaseWindingForPlane(const cmPlane_t& plane) {
    // Any axis well away from the normal will do, as its part along the normal is then taken out;
    // one parallel to it would leave nothing to normalize. For the plane (0, 0, 1) at 8, up is +x
    // and right is -y, so the corners run (65535, 65535, 8), (65535, -65535, 8) and on, clockwise
    // from above.
    const Vec3 askew = MajorAxis(plane.normal) == 2 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    const Vec3 unitUp = Normalized(askew - Dot(askew, plane.normal) * plane.normal);
    const Vec3 right = MAX_WORLD_COORD * Cross(unitUp, plane.normal);
    const Vec3 up = MAX_WORLD_COORD * unitUp;
    const Vec3 origin = plane.distance * plane.normal;
    return WindingFromPoints(
        std::array{origin - right + up, origin + right + up, origin + right - up, origin - right - up});
}

WindingSide SideOfPoints(std::span<const Vec3> points, const cmPlane_t& plane, float epsilon) {
    // Stays so if no point is clearly off the plane, and also if there are no points.
    WindingSide all = WINDING_ON;
    for (const Vec3 point : points) {
        const WindingSide side = SideOfDistance(plane.distanceTo(point), epsilon);
        if (side == WINDING_ON) continue;
        if (all != WINDING_ON && all != side) return WINDING_CROSS;
        all = side;
    }
    return all;
}

WindingSide WindingSideOfPlane(const cmWinding_t& winding, const cmPlane_t& plane) {
    return SideOfPoints(winding.points(), plane);
}

void ClipWindingInPlace(Winding& winding, const cmPlane_t& plane, float epsilon) {
    if (!winding) return;
    switch (SideOfPoints(winding->points(), plane, epsilon)) {
        case WINDING_FRONT: break;
        case WINDING_CROSS: winding = PartOnSide(*winding, plane, epsilon, WINDING_FRONT); break;
        // Behind the plane or lying on it: nothing is in front.
        default: winding.reset();
    }
}

WindingHalves ClipWinding(const cmWinding_t& winding, const cmPlane_t& plane, float epsilon) {
    const WindingSide side = SideOfPoints(winding.points(), plane, epsilon);
    if (side == WINDING_FRONT) return {.front = DuplicateWinding(winding)};
    // The half that is not set stays null.
    if (side != WINDING_CROSS) return {.back = DuplicateWinding(winding)};

    WindingHalves halves;
    halves.front = PartOnSide(winding, plane, epsilon, WINDING_FRONT);
    halves.back = PartOnSide(winding, plane, epsilon, WINDING_BACK);
    return halves;
}

Winding ClipWindingFront(Winding winding, const cmPlane_t& plane) {
    ClipWindingInPlace(winding, plane, ON_PLANE_EPSILON);
    return winding;
}
