// Convex polygons in space, with which the facets of patches are checked, measured and drawn.
// A winding's points run clockwise as seen from the front of its plane.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geometry.h"

constexpr int MAX_POINTS_ON_WINDING = 64;

/// Half the width of the world.
constexpr float MAX_WORLD_COORD = 65535;

/// How far from a plane a point may be and still lie on it.
constexpr float ON_PLANE_EPSILON = 0.1f;

/// The head of a zone block in which the points follow.
struct cmWinding_t {
    int32_t numPoints;

    std::span<Vec3> points() { return {reinterpret_cast<Vec3*>(this + 1), static_cast<std::size_t>(numPoints)}; }
    std::span<const Vec3> points() const { return const_cast<cmWinding_t*>(this)->points(); }

    /// Counts on round the polygon past its last point.
    Vec3 at(int32_t index) const { return points()[index % numPoints]; }

    /// The block must have room for it.
    void append(Vec3 point) {
        ++numPoints;
        points().back() = point;
    }
};

/// Freeing one twice is the zone's fatal error.
void FreeWinding(const cmWinding_t* winding);

struct WindingDeleter {
    void operator()(const cmWinding_t* winding) const { FreeWinding(winding); }
};

/// Null stands for a winding of which nothing is left.
using Winding = std::unique_ptr<cmWinding_t, WindingDeleter>;

/// Without points, and with room for `capacity` of them.
Winding NewWinding(int32_t capacity);
Winding WindingFromPoints(std::span<const Vec3> points);
Winding DuplicateWinding(const cmWinding_t& winding);
Winding FlipWinding(const cmWinding_t& winding);

/// A square that covers the plane out to the edge of the world.
Winding BaseWindingForPlane(const cmPlane_t& plane);

/// Keeps what lies in front of the plane: nothing, unless some point is more than `epsilon` in front.
void ClipWindingInPlace(Winding& winding, const cmPlane_t& plane, float epsilon);

struct WindingHalves {
    Winding front;
    Winding back;
};

/// A winding that lies on the plane goes to the back.
WindingHalves ClipWinding(const cmWinding_t& winding, const cmPlane_t& plane, float epsilon);
Winding ClipWindingFront(Winding winding, const cmPlane_t& plane);

enum WindingSide { WINDING_FRONT, WINDING_BACK, WINDING_ON, WINDING_CROSS };
WindingSide WindingSideOfPlane(const cmWinding_t& winding, const cmPlane_t& plane);

/// The same for any points.
WindingSide SideOfPoints(std::span<const Vec3> points, const cmPlane_t& plane, float epsilon = ON_PLANE_EPSILON);

Bounds BoundsOfWinding(const cmWinding_t& winding);
float AreaOfWinding(const cmWinding_t& winding);

/// Through the first three points.
cmPlane_t PlaneOfWinding(const cmWinding_t& winding);

/// The mean of the points.
Vec3 CentreOfWinding(const cmWinding_t& winding);

/// Raises a drop error unless the winding is a flat, convex polygon of some size inside the world.
void CheckWinding(const cmWinding_t& winding);

/// Removes the points at which the outline does not turn.
void DropStraightPoints(cmWinding_t& winding);

/// Grows `hull`, which may be null, until it covers the winding too. Both lie in one plane with this normal.
void GrowHullByWinding(const cmWinding_t& winding, Winding& hull, Vec3 normal);

void PrintWinding(const cmWinding_t& winding);
