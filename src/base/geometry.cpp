/*
 * Builds planes from points and measures boxes against planes and the origin, without keeping any
 * state.
 */
#include "base/geometry.h"

#include <algorithm>

std::optional<cmPlane_t> Plane_FromTriangle(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 normal = Cross(c - a, b - a);
    if (Vec3_Normalize(normal) == 0) return std::nullopt;
    return Plane_Make(normal, Dot(a, normal));
}

PlaneSide Bounds_PlaneSide(const Bounds& box, const cmPlane_t& plane) {
    // One coordinate per side decides here. A box that only touches the plane from behind gives
    // SIDE_BACK, but SIDE_CROSS in the general case below.
    if (plane.axisType < PLANE_NON_AXIAL) {
        if (plane.distance <= box.mins[plane.axisType]) return SIDE_FRONT;
        return plane.distance >= box.maxs[plane.axisType] ? SIDE_BACK : SIDE_CROSS;
    }
    float farthest = 0;
    float nearest = 0;
    for (std::size_t axis = 0; axis < 3 && plane.signBits < 8; ++axis) {
        // The sign of each normal component picks the corner farthest along the normal and its
        // opposite, so two sums stand for all eight corners.
        const bool negative = (plane.signBits >> axis & 1) != 0;
        farthest += plane.normal[axis] * (negative ? box.mins : box.maxs)[axis];
        nearest += plane.normal[axis] * (negative ? box.maxs : box.mins)[axis];
    }
    return static_cast<PlaneSide>((farthest >= plane.distance ? SIDE_FRONT : 0) |
                                  (nearest < plane.distance ? SIDE_BACK : 0));
}

float Bounds_Radius(const Bounds& box) {
    Vec3 corner;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // An axis from -3 to 1 reaches 3 from the origin.
        corner[axis] = std::max(std::abs(box.mins[axis]), std::abs(box.maxs[axis]));
    }
    return Length(corner);
}
