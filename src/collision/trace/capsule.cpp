/*
 * Moves or tests the sweep's shape against a model whose bounds stand for an upright capsule. If
 * the mover is a capsule too, its size is added to the model's, which leaves a point, or a
 * sphere's centre, to move against a cylinder and two spheres. If it is a box, the two shapes
 * trade places and the ordinary leaf code does the work. Everything is written to `sweep.result`,
 * whose `moveFraction` doubles as the limit that a later hit must beat.
 */
#include "collision/trace/capsule.h"

#include <optional>

#include "base/rotation.h"
#include "base/upright.h"
#include "collision/map/box_hull.h"
#include "collision/trace/leaf.h"

namespace {

/// A round surface stops a move this far outside of itself.
constexpr float RADIUS_MARGIN = 1;

struct ModelCapsule {
    explicit ModelCapsule(const CenteredBox& box)
        : center(box.center),
          shape(capsuleShape_t::Inside(box.size.maxs, true)),
          top(center + shape.offset),
          bottom(center - shape.offset) {}

    // The order of these fields matters: the sphere centres are initialized from the two before
    // them.
    Vec3 center;
    capsuleShape_t shape;
    Vec3 top;  // The centres of its spheres.
    Vec3 bottom;
};

constexpr float Squared(float x) { return x * x; }

/// Not the exact root, and it must stay so: peers predict with this one.
float ApproximateSqrt(float x) {
    const float inverse = Zx_InvSqrtFast(x);
    // One Newton step sharpens the estimate of 1 / sqrt(x), and multiplying by x turns it into the
    // root. For x = 4 and an estimate of 0.5 the step changes nothing and the result is 2. The
    // caller passes positive values only.
    return x * (inverse * (1.5f - 0.5f * x * inverse * inverse));
}

// `direction` must be the unit vector from `from` to `to`. The foot of the perpendicular is used
// if it falls within the segment, and otherwise the nearer end. For a segment from x = 0 to 10 and
// the point (13, 4, 0), the foot at 13 is past the end, so the result is 9 + 16 = 25.
float SquaredDistanceToSegment(Vec3 point, Vec3 from, Vec3 to, Vec3 direction) {
    const Vec3 foot = from + Dot(point - from, direction) * direction;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (foot[axis] > std::max(from[axis], to[axis]) || foot[axis] < std::min(from[axis], to[axis])) {
            const bool isNearerToStart = std::abs(foot[axis] - from[axis]) < std::abs(foot[axis] - to[axis]);
            return LengthSquared(point - (isNearerToStart ? from : to));
        }
    }
    return LengthSquared(point - foot);
}

/// A sphere, or with all heights flattened a circle.
struct Ball {
    Vec3 center;
    float radius;

    bool holds(Vec3 point) const { return LengthSquared(point - center) < Squared(radius); }

    /// The fraction at which a point that moves from `start` to `end` is stopped, if it comes near enough.
    std::optional<float> stops(Vec3 start, Vec3 end) const {
        Vec3 direction = end - start;
        const float length = Vec3_Normalize(direction);
        // Both must hold for a miss. A path that never enters the ball is still stopped if it ends
        // within `CLIP_MARGIN` of the surface.
        if (SquaredDistanceToSegment(center, start, end, direction) >= Squared(radius) &&
            LengthSquared(end - center) > Squared(radius + CLIP_MARGIN)) {
            return std::nullopt;
        }
        // Solves t * t + b * t + c = 0 for the distance to the ball widened by the margin; the
        // leading factor is 1 because the direction is a unit vector. With radius 9 at the origin
        // and a move from x = -30 to 10, b is -60, c is 800 and the discriminant 400, so t is
        // about 20: a stop at x = -10, fraction 0.5.
        const float b = 2 * Dot(direction, start - center);
        const float c = LengthSquared(start - center) - Squared(radius + RADIUS_MARGIN);
        const float discriminant = b * b - 4 * c;
        if (!(discriminant > 0)) return std::nullopt;
        const float distance = (-b - ApproximateSqrt(discriminant)) / 2;
        // The distance is negative when the start is already within the margin; the move then
        // stops at once.
        return distance < 0 ? 0 : distance / length;
    }
};

void RecordStartInside(traceSweep_t& sweep, bool endsInside) {
    sweep.result.startSolid = 1;
    // No later fraction can be below 0, so this also keeps other surfaces from replacing the
    // result.
    sweep.result.moveFraction = 0;
    if (endsInside) sweep.result.allSolid = 1;
}

void RecordHit(traceSweep_t& sweep, float fraction, Vec3 point, Vec3 outward, float radius) {
    traceResult_t& result = sweep.result;
    result.moveFraction = fraction;
    // The stopping point lies radius plus margin from the centre, so this division gives unit
    // length without another root: with radius 9, (-10, 0, 0) becomes (-1, 0, 0).
    result.hitPlane.normal = outward / (radius + RADIUS_MARGIN);
    // The sweep runs relative to the model, and adding its origin puts the plane back in world
    // space.
    result.hitPlane.distance = Dot(result.hitPlane.normal, sweep.modelOrigin + point);
    result.hitContents = CFLAG_ENTITYBOX;
}

void SweepSphere(traceSweep_t& sweep, const Ball& sphere, Vec3 start, Vec3 end) {
    if (sphere.holds(start)) return RecordStartInside(sweep, sphere.holds(end));
    const std::optional<float> fraction = sphere.stops(start, end);
    // Only a strictly earlier hit counts, so of equal ones the first recorded stays.
    if (!fraction || !(*fraction < sweep.result.moveFraction)) return;
    const Vec3 point = start + *fraction * (end - start);
    RecordHit(sweep, *fraction, point, point - sphere.center, sphere.radius);
}

void SweepCylinder(traceSweep_t& sweep, Vec3 center, float radius, float halfHeight) {
    const auto isLevel = [&](Vec3 point) {
        return point.z <= center.z + halfHeight && point.z >= center.z - halfHeight;
    };
    const Ball circle{Flattened(center), radius};
    const Vec3 start = Flattened(sweep.start);
    const Vec3 end = Flattened(sweep.end);
    if (isLevel(sweep.start) && circle.holds(start)) return RecordStartInside(sweep, circle.holds(end));

    // Flattening shortens the whole path evenly, so a fraction found on the circle also holds for
    // the full move.
    const std::optional<float> fraction = circle.stops(start, end);
    if (!fraction || !(*fraction < sweep.result.moveFraction)) return;
    const Vec3 point = sweep.start + *fraction * (sweep.end - sweep.start);
    // A path that meets the circle above or below the straight part does not touch the side; the
    // spheres deal with the ends.
    if (isLevel(point)) RecordHit(sweep, *fraction, point, Flattened(point - center), radius);
}

/// Two capsules touch when the centre of one meets a capsule with the radius of both.
void SweepCapsuleThroughCapsule(traceSweep_t& sweep, const ModelCapsule& model) {
    const float radius = model.shape.radius + sweep.capsule.radius;
    // Half the height of the straight part between the round ends. Two capsules of radius 15 and
    // half height 28 give 28 + 28 - 30 = 26; two that are plain spheres give 0 and need no
    // cylinder.
    const float halfHeight = model.shape.halfHeight + sweep.capsule.halfHeight - radius;
    // A purely vertical move has no length once flattened, and can only meet the spheres.
    if (Flattened(sweep.start) != Flattened(sweep.end) && halfHeight > 0) {
        SweepCylinder(sweep, model.center, radius, halfHeight);
    }
    const Vec3 offset = sweep.capsule.offset;
    // The mover's lower sphere is what meets the model's upper one, and the other way round below.
    SweepSphere(sweep, {model.top, radius}, sweep.start - offset, sweep.end - offset);
    SweepSphere(sweep, {model.bottom, radius}, sweep.start + offset, sweep.end + offset);
}

bool CapsulesOverlap(const traceSweep_t& sweep, const ModelCapsule& model) {
    const float radius = sweep.capsule.radius + model.shape.radius;
    const Vec3 top = sweep.start + sweep.capsule.offset;
    const Vec3 bottom = sweep.start - sweep.capsule.offset;
    for (const Ball sphere : {Ball{model.top, radius}, Ball{model.bottom, radius}}) {
        if (sphere.holds(top) || sphere.holds(bottom)) return true;
    }
    const auto isLevel = [&](Vec3 point) { return point.z >= model.bottom.z && point.z <= model.top.z; };
    // The mover's sphere centres stand on one vertical line, so the flattened top serves for both.
    return (isLevel(top) || isLevel(bottom)) && Ball{Flattened(model.center), radius}.holds(Flattened(top));
}

/// A box that meets a capsule is traced as that capsule meeting the box, which is a brush like any other.
void TraceWithShapesSwapped(traceSweep_t& sweep, const ModelCapsule& model,
                            void (&traceLeaf)(traceSweep_t&, const cmLeaf_t&)) {
    // Puts the model's centre at the origin, where the mover's box will stand. Both shapes look
    // the same mirrored through their centres, so it makes no difference which of them moves, and
    // the normal still points from the model towards the mover. The sweep keeps these changed ends
    // and this capsule afterwards.
    sweep.start -= model.center;
    sweep.end -= model.center;
    sweep.capsule = model.shape;
    // Has to follow the changes above, as the bounds must fit the new path and shape.
    sweep.updateBounds();
    BoxHull box(sweep.size);
    traceLeaf(sweep, box.model().leaf);
}

}  // namespace

void CM_SweepCapsule(traceSweep_t& sweep, const Bounds& bounds) {
    const ModelCapsule model{CenteredBox(bounds)};
    if (!sweep.capsule.use) {
        // The hull made from `sweep.size` takes the mover's part, so the leaf code needs no
        // special case for capsules as models.
        TraceWithShapesSwapped(sweep, model, CM_SweepLeaf);
    } else if (Bounds_Touch(sweep.bounds, Bounds_Widened(bounds, RADIUS_MARGIN))) {
        SweepCapsuleThroughCapsule(sweep, model);
    }
}

void CM_TestCapsule(traceSweep_t& sweep, const Bounds& bounds) {
    const ModelCapsule model{CenteredBox(bounds)};
    if (!sweep.capsule.use) {
        TraceWithShapesSwapped(sweep, model, CM_TestLeaf);
    } else if (CapsulesOverlap(sweep, model)) {
        sweep.setStuck();
    }
}
