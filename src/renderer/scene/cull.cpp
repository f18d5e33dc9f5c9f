/*
 * Sorts spheres, boxes and lights into outside, crossing or inside the view's side planes, by
 * treating each as points with a radius. The local tests use `frontEnd.orientation`, which must
 * already be the entity's.
 */
#include "renderer/scene/cull.h"

#include <algorithm>

#include "renderer/scene/front_end.h"
#include "renderer/variables.h"

namespace {

/// Of the convex hull of spheres of one radius about the points.
CullResult CullHull(std::span<const Vec3> points, float radius) {
    if (r_nocull->integer) return CULLED_PARTLY;
    CullResult result = CULLED_NOT;
    for (const cmPlane_t& plane : std::span(frontEnd.view.frustum).first<FRUSTUM_SIDES>()) {
        bool allBehind = true;
        for (const Vec3 point : points) {
            const float distance = plane.distanceTo(point);
            // With radius 10, a distance of -12 is behind, -10 to 10 touches, and 11 is clear.
            allBehind &= distance < -radius;
            if (distance <= radius) result = CULLED_PARTLY;
        }
        // Points behind different planes do not cull, so some unseen shapes count as partly
        // visible.
        if (allBehind) return CULLED_WHOLLY;
    }
    return result;
}

}  // namespace

CullResult R_CullSphere(Vec3 centre, float radius) { return CullHull({&centre, 1}, radius); }

CullResult R_CullLocalSphere(Vec3 centre, float radius) {
    return R_CullSphere(R_LocalPosToWorld(centre, frontEnd.orientation), radius);
}

CullResult R_CullLocalBounds(const Bounds& box) {
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) corners[i] = R_LocalPosToWorld(Bounds_Corner(box, i), frontEnd.orientation);
    return CullHull(corners, 0);
}

CullResult R_CullDlightVolume(const sceneLight_t& dlight) {
    // A point light gives its origin twice, which makes the hull a sphere.
    return CullHull(std::array{dlight.origin, dlight.linear ? dlight.end : dlight.origin}, dlight.radius);
}
