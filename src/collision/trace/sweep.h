// The working record of one trace, and the steps that brushes and patch facets have in common.
// The order of the float operations in this folder is part of the game: peers must get the same bits.
#pragma once

#include <algorithm>
#include <array>

#include "api/trace.h"

/// Every hit stops this far short of the surface, so that the next move does not begin inside it.
constexpr float CLIP_MARGIN = 0.125f;

struct capsuleShape_t {
    bool use = false;
    float radius = 0;
    float halfHeight = 0;
    Vec3 offset;  // From the centre to that of the upper sphere.

    /// The upright capsule in a box of that half size.
    static capsuleShape_t Inside(Vec3 halfSize, bool use) {
        const float radius = std::min(halfSize.x, halfSize.z);
        return {use, radius, halfSize.z, {0, 0, halfSize.z - radius}};
    }
};

/// A box taken apart into its centre and what lies symmetrically around that.
struct CenteredBox {
    explicit CenteredBox(const Bounds& box) : center(Bounds_Center(box)), size{box.mins - center, box.maxs - center} {}

    Vec3 center;
    Bounds size;
};

/// How far the moving shape is in front of a plane.
struct PlaneClearance {
    float planeDistance;  // Of the plane, once pushed out by the shape.
    float atStart;
    float atEnd;
};

struct traceSweep_t {
    Vec3 start;  // Of the shape's centre.
    Vec3 end;
    Bounds size;                  // Around that centre.
    std::array<Vec3, 8> offsets;  // By a plane's sign bits, the corner that meets it first.
    Vec3 extents;                 // Half the size, for walking the tree.
    Bounds bounds;                // Of the whole move.
    Vec3 modelOrigin;
    int32_t contentMask = 0;
    bool isPoint = false;  // Set only for a sweep.
    traceResult_t result{};
    capsuleShape_t capsule;

    /// Works out `bounds` from the move and the shape.
    void updateBounds() {
        bounds = Bounds_Union({start, start}, {end, end});
        if (capsule.use) {
            const Vec3 reach = Abs(capsule.offset);
            bounds = Bounds_Widened({bounds.mins - reach, bounds.maxs + reach}, capsule.radius);
        } else {
            bounds = {bounds.mins + size.mins, bounds.maxs + size.maxs};
        }
    }

    PlaneClearance clearance(const cmPlane_t& plane) const {
        if (!capsule.use) return measure(plane.normal, plane.distance - Dot(offsets[plane.signBits], plane.normal));

        const Vec3 toNearSphere = Dot(plane.normal, capsule.offset) > 0 ? -capsule.offset : capsule.offset;
        const float distance = plane.distance + capsule.radius;
        return {distance, Dot(start + toNearSphere, plane.normal) - distance,
                Dot(end + toNearSphere, plane.normal) - distance};
    }

    /// The clearance of the shape's centre from a plane that has been pushed out already.
    PlaneClearance measure(Vec3 normal, float distance) const {
        return {distance, Dot(start, normal) - distance, Dot(end, normal) - distance};
    }

    /// Records that the shape cannot move at all.
    void setStuck() {
        result.startSolid = result.allSolid = 1;
        result.moveFraction = 0;
    }
};

/// The part of a move that lies inside a convex solid, narrowed down one plane at a time.
struct SolidInterval {
    enum Outcome { Missed, Entered, Passed };

    float enter = -1;
    float leave = 1;

    /// `Entered` when, of the planes so far, this is the one through which the move enters.
    Outcome clip(const PlaneClearance& clearance) {
        const float d1 = clearance.atStart;
        const float d2 = clearance.atEnd;
        if (d1 > 0 && (d2 >= CLIP_MARGIN || d2 >= d1)) return Missed;
        if (d1 <= 0 && d2 <= 0) return Passed;

        if (d1 > d2) {
            const float fraction = std::max((d1 - CLIP_MARGIN) / (d1 - d2), 0.0f);
            if (!(fraction > enter)) return Passed;
            enter = fraction;
            return Entered;
        }
        leave = std::min(leave, (d1 + CLIP_MARGIN) / (d1 - d2));
        return Passed;
    }

    /// Whether the move enters the solid from outside before `fraction`.
    bool isHitBefore(float fraction) const { return enter >= 0 && enter < leave && enter < fraction; }
};
