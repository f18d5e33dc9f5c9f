// Planes and axis-aligned boxes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/vec3.h"

/// `axisType` of every plane whose normal is not exactly +1 on an axis.
constexpr uint8_t PLANE_NON_AXIAL = 3;

/// Modules read this layout inside a trace result.
struct cmPlane_t {
    Vec3 normal;
    float distance = 0;
    uint8_t axisType = 0;  // 0..2 for +x, +y and +z.
    uint8_t signBits = 0;  // Bit i is set when normal[i] is negative.
    uint8_t padding[2] = {};

    /// Positive in front.
    constexpr float distanceTo(Vec3 point) const { return Dot(point, normal) - distance; }
};
static_assert(sizeof(cmPlane_t) == 20 && offsetof(cmPlane_t, axisType) == 16);

/// Laid out as `float[2][3]`.
struct Bounds {
    Vec3 mins;
    Vec3 maxs;

    constexpr bool operator==(const Bounds&) const = default;
};

enum PlaneSide { SIDE_NEITHER = 0, SIDE_FRONT = 1, SIDE_BACK = 2, SIDE_CROSS = SIDE_FRONT | SIDE_BACK };

constexpr uint8_t Plane_AxisType(Vec3 normal) {
    return normal.x == 1 ? 0 : normal.y == 1 ? 1 : normal.z == 1 ? 2 : PLANE_NON_AXIAL;
}

/// Stores the sign bits of the plane's normal and returns them.
constexpr uint8_t Plane_UpdateSignBits(cmPlane_t& plane) {
    return plane.signBits = (plane.normal.x < 0 ? 1 : 0) | (plane.normal.y < 0 ? 2 : 0) | (plane.normal.z < 0 ? 4 : 0);
}

/// A plane with its type and sign bits filled in.
constexpr cmPlane_t Plane_Make(Vec3 normal, float distance) {
    cmPlane_t plane{normal, distance, Plane_AxisType(normal)};
    Plane_UpdateSignBits(plane);
    return plane;
}

/// The same plane, facing the other way.
constexpr cmPlane_t Plane_Flipped(const cmPlane_t& plane) { return Plane_Make(-plane.normal, -plane.distance); }

/// The plane from whose front the points run clockwise; none when they lie on a line.
std::optional<cmPlane_t> Plane_FromTriangle(Vec3 a, Vec3 b, Vec3 c);

/// Where the box lies. `SIDE_NEITHER` comes only from NaN.
PlaneSide Bounds_PlaneSide(const Bounds& box, const cmPlane_t& plane);

/// An inside-out box, to grow with `Bounds_Include`.
constexpr Bounds Bounds_Reset() { return {Splat(99999), Splat(-99999)}; }

constexpr void Bounds_Include(Bounds& box, Vec3 point) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(point[axis] >= box.mins[axis])) box.mins[axis] = point[axis];
        if (point[axis] > box.maxs[axis]) box.maxs[axis] = point[axis];
    }
}

/// Whether the boxes have a point in common, if only on their surfaces.
constexpr bool Bounds_Touch(const Bounds& a, const Bounds& b) {
    return a.mins.x <= b.maxs.x && a.mins.y <= b.maxs.y && a.mins.z <= b.maxs.z && a.maxs.x >= b.mins.x &&
           a.maxs.y >= b.mins.y && a.maxs.z >= b.mins.z;
}

/// The box with `margin` added on every side.
constexpr Bounds Bounds_Widened(const Bounds& box, float margin) {
    return {box.mins - Splat(margin), box.maxs + Splat(margin)};
}

constexpr Bounds Bounds_Shifted(const Bounds& box, Vec3 by) { return {box.mins + by, box.maxs + by}; }
constexpr Vec3 Bounds_Center(const Bounds& box) { return 0.5f * (box.mins + box.maxs); }

/// The smallest box that holds both.
constexpr Bounds Bounds_Union(Bounds a, const Bounds& b) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        a.mins[axis] = std::min(a.mins[axis], b.mins[axis]);
        a.maxs[axis] = std::max(a.maxs[axis], b.maxs[axis]);
    }
    return a;
}

/// Bit i of `corner`, 0..7, chooses the maximum on axis i.
constexpr Vec3 Bounds_Corner(const Bounds& box, int corner) {
    return {corner & 1 ? box.maxs.x : box.mins.x, corner & 2 ? box.maxs.y : box.mins.y,
            corner & 4 ? box.maxs.z : box.mins.z};
}

/// The radius of the sphere about the origin that holds the box.
float Bounds_Radius(const Bounds& box);

/// The box itself without any angle; otherwise the cube that holds it however it is turned about the origin.
inline Bounds Bounds_Turnable(const Bounds& box, Vec3 angles) {
    if (angles == Vec3{}) return box;
    const Vec3 corner = Splat(Bounds_Radius(box));
    return {-corner, corner};
}
