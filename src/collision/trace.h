// Sweeps a point, a box or an upright capsule through the world or one model. Client prediction and server movement
// both run on this, and must agree to the bit. Nothing here allocates, and nothing is re-entrant.
#pragma once

#include <cstdint>

#include "api/trace.h"

/// Moves `box`, which is relative to the moving point and all zeros for a ray, until it meets contents of the mask.
/// With `start` equal to `end` it only tests that position. A bad handle is a drop error.
traceResult_t CM_SweepBox(Vec3 start, Vec3 end, const Bounds& box, cmHandle_t handle, int32_t contentMask,
                          bool capsule);

/// The same against a model that stands at `origin`, turned by `angles`. The temporary box never turns.
traceResult_t CM_SweepBoxXform(Vec3 start, Vec3 end, const Bounds& box, cmHandle_t handle, int32_t contentMask,
                               Vec3 origin, Vec3 angles, bool capsule);

/// The contents of every brush that holds the point, its faces included. Patches have none.
int32_t CM_ContentsAtPoint(Vec3 point, cmHandle_t handle);
int32_t CM_ContentsAtPointXform(Vec3 point, cmHandle_t handle, Vec3 origin, Vec3 angles);

/// How far apart two boxes may be and still count as touching.
constexpr float BOUNDS_SLACK = 0.25f;

constexpr bool CM_BoxesOverlap(const Bounds& a, const Bounds& b) {
    return Bounds_Touch(a, Bounds_Widened(b, BOUNDS_SLACK));
}

constexpr bool CM_PointInBox(const Bounds& box, Vec3 point) { return CM_BoxesOverlap(box, {point, point}); }

/// The work done since the frame loop last cleared it, for `com_showtrace`. The counts wrap.
struct TraceCounters {
    uint32_t traces = 0;
    uint32_t brushTraces = 0;
    uint32_t patchTraces = 0;
    uint32_t pointContents = 0;
};
inline TraceCounters cmCounters;
