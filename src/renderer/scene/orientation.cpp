/*
 * Builds the model-view matrices for the world and for entities, and carries points on from there
 * to clip space and window pixels. R_SetViewerOrientation must run first for a view, because
 * entity frames are chained onto the world matrix that it stores.
 */
#include "renderer/scene/orientation.h"

#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"

namespace {

/// From the engine's forward, left and up to OpenGL's right, up and backward.
constexpr Mat4 TO_EYE_AXES = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// The three axes fill the first three columns and the translation the fourth, so a local point is
// scaled along the axes and then moved.
constexpr Mat4 FromColumns(const Mat3& columns, Vec3 translation) {
    const auto& [x, y, z] = columns;
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, translation.x, translation.y, translation.z, 1};
}

Vec4 Transform(const Mat4& m, const Vec4& v) {
    Vec4 result;
    for (std::size_t i = 0; i < 4; ++i) result[i] = v[0] * m[i] + v[1] * m[4 + i] + v[2] * m[8 + i] + v[3] * m[12 + i];
    return result;
}

}  // namespace

Mat4 R_MatrixMultiply(const Mat4& a, const Mat4& b) {
    Mat4 product;
    for (std::size_t first = 0; first < product.size(); first += 4) {
        // Transforming each column of a by b gives the matrix that applies a first.
        std::ranges::copy(Transform(b, {a[first], a[first + 1], a[first + 2], a[first + 3]}), &product[first]);
    }
    return product;
}

ProjectedPoint R_ProjectToClip(Vec3 point, const Mat4& modelView, const Mat4& projection) {
    const Vec4 eye = Transform(modelView, {point.x, point.y, point.z, 1});
    return {eye, Transform(projection, eye)};
}

WindowPoint R_ClipToWindow(const Vec4& clip, const viewDef_t& view) {
    const auto [x, y, z, w] = clip;
    // Dividing by w needs a nonzero w. Depth moves from -1..1 to 0..1.
    const Vec3 normalized{x / w, y / w, (z + w) * 0.5f / w};
    const auto pixel = [](float position, int size) {
        // Adding a half before truncating rounds to the nearest pixel: position 0 in a width of
        // 640 gives 320.5, then 320.
        return std::trunc((position + 1) * 0.5f * static_cast<float>(size) + 0.5f);
    };
    return {normalized,
            {pixel(normalized.x, view.viewport.width), pixel(normalized.y, view.viewport.height), normalized.z}};
}

void R_SetViewerOrientation(viewDef_t& view) {
    const viewOrientation_t& camera = view.camera;
    // This is the inverse of the camera's placement: the transposed axes undo its rotation, and
    // the negated origin, measured along those axes, undoes its position.
    const Mat4 viewer = FromColumns(Mat3_Transpose(camera.axis), -Vec3_RotateByAxis(camera.origin, camera.axis));
    view.world = {{}, Mat3_Identity(), camera.origin, R_MatrixMultiply(viewer, TO_EYE_AXES)};
}

viewOrientation_t R_SetEntityOrientation(const sceneEntity_t& entity, const viewDef_t& view) {
    const refEntity_t& ref = entity.ref;
    Vec3 viewerOrigin = Vec3_RotateByAxis(view.camera.origin - ref.origin, ref.axis);
    // Axes of length 2 would make a distance of 100 come out as 200, so the result is scaled back
    // by the first axis. A zero length skips this to avoid a division by zero.
    if (const float length = ref.axesNotNormalized ? Length(ref.axis[0]) : 0; length != 0) viewerOrigin *= 1 / length;
    return {ref.origin, ref.axis, viewerOrigin,
            R_MatrixMultiply(FromColumns(ref.axis, ref.origin), view.world.modelView)};
}

viewOrientation_t R_SetSurfaceOrientation(const sceneEntity_t& entity, const viewDef_t& view) {
    // Other entity types use the world frame, so their origin and axes are not applied here.
    return entity.ref.reType == RET_MODEL ? R_SetEntityOrientation(entity, view) : view.world;
}
