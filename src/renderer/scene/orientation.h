// Frames of reference, and the transforms from a frame to the world, the eye and the window.
#pragma once

#include <array>

#include "base/rotation.h"

/// Column by column, as OpenGL takes it.
using Mat4 = std::array<float, 16>;
using Vec4 = std::array<float, 4>;

struct viewOrientation_t {
    Vec3 origin;
    Mat3 axis;
    Vec3 viewerOrigin;  // The camera's position in this frame.
    Mat4 modelView{};
};

/// The transform that applies `a` and then `b`.
Mat4 R_MatrixMultiply(const Mat4& a, const Mat4& b);

constexpr Vec3 R_LocalDirToWorld(Vec3 direction, const viewOrientation_t& frame) {
    return direction.x * frame.axis[0] + direction.y * frame.axis[1] + direction.z * frame.axis[2];
}

constexpr Vec3 R_LocalPosToWorld(Vec3 point, const viewOrientation_t& frame) {
    return R_LocalDirToWorld(point, frame) + frame.origin;
}

struct ProjectedPoint {
    Vec4 eye;
    Vec4 clip;
};
ProjectedPoint R_ProjectToClip(Vec3 point, const Mat4& modelView, const Mat4& projection);
