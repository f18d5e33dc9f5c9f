/*
 * Answers the public trace and contents queries for the world, for a map's models and for the
 * temporary shapes. Each trace builds a fresh sweep record around the box's centre, then goes to a
 * position test or a sweep, and from there to the tree, the capsule or a single leaf. The variants
 * with an origin and angles carry the points into the model's frame, use the same path, and turn
 * the result back.
 */
#include "collision/trace.h"

#include <optional>

#include "base/rotation.h"
#include "collision/leafs.h"
#include "collision/trace/capsule.h"
#include "collision/trace/leaf.h"
#include "collision/trace/world.h"

namespace {

/// In a map with that many models, the temporary shapes' handles are taken.
bool IsTemporary(cmHandle_t handle, cmHandle_t shape) { return handle == shape && handle >= cm.numModels(); }

/// The model's forward, left and up; none when it is not turned.
std::optional<Mat3> Orientation(cmHandle_t handle, Vec3 angles) {
    // The temporary box stays aligned with the world's axes whatever angles are passed.
    if (angles == Vec3{} || IsTemporary(handle, CMH_BOX)) return std::nullopt;
    const ViewVectors view = Angles_ToVectors(angles);
    return Mat3{view.forward, -view.right, view.up};
}

Vec3 EndPosition(Vec3 start, Vec3 end, float fraction) {
    // At a fraction of 1 the exact end is returned, since `start + (end - start)` can differ from
    // it by rounding.
    return fraction == 1 ? end : start + fraction * (end - start);
}

traceSweep_t BeginSweep(Vec3 start, Vec3 end, const CenteredBox& box, int32_t contentMask,
                        const capsuleShape_t& capsule) {
    // Start and end move to the box's centre, which makes the size symmetric. A box from -24 to 32
    // in z has its centre at 4, so a start at z 100 becomes 104 with a half height of 28.
    traceSweep_t sweep{.start = start + box.center,
                       .end = end + box.center,
                       .size = box.size,
                       .contentMask = contentMask,
                       .result = {.moveFraction = 1},
                       .capsule = capsule};
    for (int bits = 0; bits < std::ssize(sweep.offsets); ++bits) sweep.offsets[bits] = Bounds_Corner(box.size, bits);
    // Reads the start, end, size and capsule, so it has to come after they are set.
    sweep.updateBounds();
    return sweep;
}

void TestPosition(traceSweep_t& sweep, cmHandle_t handle, const cmModel_t& model) {
    if (handle == CMH_WORLD) return CM_TestWorld(sweep);
    if (IsTemporary(handle, CMH_CAPSULE)) return CM_TestCapsule(sweep, model.bounds);
    CM_TestLeaf(sweep, model.leaf);
}

void Sweep(traceSweep_t& sweep, cmHandle_t handle, const cmModel_t& model) {
    // The size is centred, so zero mins imply zero maxs as well.
    sweep.isPoint = sweep.size.mins == Vec3{};
    sweep.extents = sweep.isPoint ? Vec3{} : sweep.size.maxs;
    if (handle == CMH_WORLD) return CM_SweepWorld(sweep);
    if (IsTemporary(handle, CMH_CAPSULE)) return CM_SweepCapsule(sweep, model.bounds);
    CM_SweepLeaf(sweep, model.leaf);
}

/// In the model's own frame.
traceResult_t Trace(Vec3 start, Vec3 end, const CenteredBox& box, cmHandle_t handle, int32_t contentMask,
                    const capsuleShape_t& capsule, Vec3 modelOrigin) {
    const cmModel_t& model = CM_ClipHandleToModel(handle);
    // Raised once per trace, before any leaf is looked at, so that solids seen by an earlier trace
    // count as unvisited again.
    ++cm.visitStamp;
    ++cmCounters.traces;
    if (!cm.isLoaded()) return {.moveFraction = 1};

    traceSweep_t sweep = BeginSweep(start, end, box, contentMask, capsule);
    sweep.modelOrigin = modelOrigin;
    // A move without length has no direction to clip along, so it only asks whether the shape is
    // stuck. `isPoint` then keeps its default of false, even for a box without size.
    if (start == end) {
        TestPosition(sweep, handle, model);
    } else {
        Sweep(sweep, handle, model);
    }
    // Uses the caller's points, not the centred ones in the sweep, so the end position refers to
    // the same origin as `start`.
    sweep.result.endPos = EndPosition(start, end, sweep.result.moveFraction);
    return sweep.result;
}

bool BrushHoldsPoint(const cmBrush_t& brush, Vec3 point) {
    const auto isOutside = [&](const cmBrushSide_t& side) {
        // A point exactly on a plane counts as inside.
        return Dot(point, side.plane->normal) > side.plane->distance;
    };
    return CM_PointInBox(brush.bounds, point) && std::ranges::none_of(brush.sides, isOutside);
}

}  // namespace

traceResult_t CM_SweepBox(Vec3 start, Vec3 end, const Bounds& box, cmHandle_t handle, int32_t contentMask,
                          bool capsule) {
    const CenteredBox centered(box);
    return Trace(start, end, centered, handle, contentMask, capsuleShape_t::Inside(centered.size.maxs, capsule), {});
}

traceResult_t CM_SweepBoxXform(Vec3 start, Vec3 end, const Bounds& box, cmHandle_t handle, int32_t contentMask,
                               Vec3 origin, Vec3 angles, bool capsule) {
    const CenteredBox centered(box);
    // The box's centre is added before the rotation, while it is still in world axes. The trace
    // below gets a box centred on zero, so the centre is not added twice.
    Vec3 localStart = start + centered.center - origin;
    Vec3 localEnd = end + centered.center - origin;
    capsuleShape_t shape = capsuleShape_t::Inside(centered.size.maxs, capsule);

    // A box stays aligned with the model's axes, and so turns with it. Only a capsule is tilted to stay upright.
    const std::optional<Mat3> axis = Orientation(handle, angles);
    if (axis) {
        const auto [forward, left, up] = *axis;
        localStart = Vec3_RotateByAxis(localStart, *axis);
        localEnd = Vec3_RotateByAxis(localEnd, *axis);
        // The tilt about the forward axis is mirrored. Peers do the same, so it stays.
        shape.offset = shape.offset.z * Vec3{forward.z, -left.z, up.z};
    }

    traceResult_t result = Trace(localStart, localEnd, CenteredBox(centered.size), handle, contentMask, shape, origin);
    // Without a hit there is no normal to turn. The transpose of a rotation is its inverse, which
    // leads from the model's axes back to the world's.
    if (axis && result.moveFraction != 1) {
        result.hitPlane.normal = Vec3_RotateByAxis(result.hitPlane.normal, Mat3_Transpose(*axis));
    }
    // Replaces the end position from `Trace`, which is in the model's frame.
    result.endPos = EndPosition(start, end, result.moveFraction);
    return result;
}

int32_t CM_ContentsAtPoint(Vec3 point, cmHandle_t handle) {
    if (!cm.isLoaded()) return 0;
    ++cmCounters.pointContents;
    // The world is searched through its tree for the one leaf around the point, while a model
    // lists all its brushes in a leaf of its own.
    const cmLeaf_t& leaf = handle == CMH_WORLD ? cm.leafs[CM_LeafAtPoint(point)] : CM_ClipHandleToModel(handle).leaf;
    int32_t contents = 0;
    for (const cmBrush_t* brush : leaf.brushes) {
        // Overlapping brushes add up: contents 1 and 32 give 33. Patches are not consulted.
        if (BrushHoldsPoint(*brush, point)) contents |= brush->contents;
    }
    return contents;
}

int32_t CM_ContentsAtPointXform(Vec3 point, cmHandle_t handle, Vec3 origin, Vec3 angles) {
    const std::optional<Mat3> axis = Orientation(handle, angles);
    // The origin is taken off first, because the model turns around it.
    return CM_ContentsAtPoint(axis ? Vec3_RotateByAxis(point - origin, *axis) : point - origin, handle);
}
