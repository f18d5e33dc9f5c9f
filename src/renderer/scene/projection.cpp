// A view's projection matrix and frustum.

#include <cmath>
#include <numeric>

#include "renderer/scene/view.h"
#include "renderer/variables.h"

namespace {

/// How far the eye is to the left of the camera.
float EyeOffset(stereoFrame_t eye, float distance) {
    // A separation of 0 turns stereo off and must not reach the division below.
    if (eye == STEREO_CENTER || r_stereoSeparation->value == 0) return 0;
    return (eye == STEREO_LEFT ? distance : -distance) / r_stereoSeparation->value;
}

float HalfExtent(float fovDegrees, float distance) {
    // With 90 degrees the half extent equals the distance, since the tangent of 45 degrees is 1.
    return static_cast<float>(distance * std::tan(fovDegrees * RADIANS_PER_DEGREE / 2));
}

cmPlane_t FrustumPlane(Vec3 normal, float distance) {
    cmPlane_t plane{normal, distance, PLANE_NON_AXIAL};
    // The sign bits depend on the normal, so they are set once it is in place.
    Plane_UpdateSignBits(plane);
    return plane;
}

Frustum BuildFrustum(const viewOrientation_t& camera, float distance, float halfWidth, float halfHeight, float eye) {
    const Vec3 forward = camera.axis[0];
    const Vec3 tip = camera.origin + eye * camera.axis[1];
    const auto side = [&](float extent, Vec3 inwards) {
        const float length = std::sqrt(extent * extent + distance * distance);
        // The two factors have squares that sum to 1, so the normal has unit length if the axes
        // do. It leans inwards: at 90 degrees both factors are about 0.707.
        const Vec3 normal = extent / length * forward + distance / length * inwards;
        return FrustumPlane(normal, Dot(tip, normal));
    };
    // Moving the eye left while the window stays put widens the angle to the right side and
    // narrows that to the left. The order is right, left, bottom, top, near.
    return {side(halfWidth + eye, camera.axis[1]), side(halfWidth - eye, -camera.axis[1]),
            side(halfHeight, camera.axis[2]), side(halfHeight, -camera.axis[2]),
            FrustumPlane(forward, Dot(tip, forward) + r_znear->value)};
}

float Sign(float value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

/// Lengyel's oblique projection: the portal's plane becomes the near plane, which clips what lies before the portal.
void ClipAtPortal(viewDef_t& view) {
    Mat4& m = view.projection;
    const Vec3 local = Vec3_RotateByAxis(view.portalPlane.normal, view.camera.axis);
    // Eye space has x to the right and z backward, so the left and forward parts change sign. The
    // last number is the camera's signed distance from the plane.
    const Vec4 plane{-local.y, local.z, -local.x, view.portalPlane.distanceTo(view.camera.origin)};
    // This is the far corner of the view volume on the plane's side, in eye space. It divides by
    // m[14], so the ordinary depth terms must be in place first.
    const Vec4 farCorner{(Sign(plane[0]) + m[8]) / m[0], (Sign(plane[1]) + m[9]) / m[5], -1, (1 + m[10]) / m[14]};
    const float scale = 2 / std::inner_product(plane.begin(), plane.end(), farCorner.begin(), 0.0f);
    m[2] = plane[0] * scale;
    m[6] = plane[1] * scale;
    // The 1 makes up for the -1 in m[11]: the near plane is the sum of the depth and w rows, which
    // must leave just the scaled portal plane.
    m[10] = plane[2] * scale + 1;
    m[14] = plane[3] * scale;
}

}  // namespace

// Sets the terms that do not depend on depth. R_FinishDepthProjection completes the matrix once
// the view's far plane is known.
void R_BuildProjection(viewDef_t& view, float distance, bool withFrustum) {
    const float eye = EyeOffset(view.stereoFrame, distance);
    const float halfWidth = HalfExtent(view.fovX, distance);
    const float halfHeight = HalfExtent(view.fovY, distance);

    Mat4& m = view.projection;
    m[0] = distance / halfWidth;
    m[5] = distance / halfHeight;
    m[8] = eye / halfWidth;
    m[11] = -1;
    // At the given distance this shift and the skew in m[8] cancel, so points there land on the
    // same spot for both eyes.
    m[12] = distance * eye / halfWidth;
    if (withFrustum) view.frustum = BuildFrustum(view.camera, distance, halfWidth, halfHeight, eye);
}

void R_FinishDepthProjection(viewDef_t& view) {
    const float nearPlane = r_znear->value;
    const float depth = view.farPlane - nearPlane;
    Mat4& m = view.projection;
    // A nested view starts as a copy of another, and these terms may hold an oblique plane, so
    // they are cleared first.
    m[2] = m[6] = 0;
    m[10] = -(view.farPlane + nearPlane) / depth;
    // With planes at 4 and 1004, m[10] is -1.008 and m[14] is -8.032, which puts the near plane at
    // depth -1 and the far one at 1.
    m[14] = -2 * view.farPlane * nearPlane / depth;
    if (view.portalKind != VIEW_MAIN) ClipAtPortal(view);
}
