// Angles, axes and rotations. Modules and predicted movement depend on the exact results, the odd ones too.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <numbers>

#include "base/vec3.h"

/// Indexes into a `Vec3` of angles.
constexpr std::size_t PITCH = 0;
constexpr std::size_t YAW = 1;
constexpr std::size_t ROLL = 2;

constexpr float PI = std::numbers::pi_v<float>;
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

/// Three rows; as an orientation they point forward, left and up. Laid out as `float[9]`.
using Mat3 = std::array<Vec3, 3>;

struct ViewVectors {
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};

/// About 1 / sqrt(x), within 0.2 %.
constexpr float Zx_InvSqrtFast(float x) {
    const auto y = std::bit_cast<float>(0x5F3759DFu - static_cast<uint32_t>(std::bit_cast<int32_t>(x) >> 1));
    return y * (1.5f - 0.5f * x * y * y);
}

/// `v` at about length 1.
constexpr Vec3 NormalizedFast(Vec3 v) { return v * Zx_InvSqrtFast(LengthSquared(v)); }

/// Of two directions that lead away from a mirror at the same angle, the other one.
constexpr Vec3 Reflected(Vec3 direction, Vec3 normal) { return 2 * Dot(normal, direction) * normal - direction; }

/// The arc cosine, and pi outside -1..1 on either side.
float Zx_acosSafe(float x);

/// Pitch (-360..0) and yaw (0..360) of a direction. Straight down is pitch -270.
Vec3 Vec3_ToAngles(Vec3 direction);

ViewVectors Angles_ToVectors(Vec3 angles);

constexpr Mat3 Mat3_Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

constexpr Mat3 Mat3_Transpose(const Mat3& m) {
    return {{{m[0].x, m[1].x, m[2].x}, {m[0].y, m[1].y, m[2].y}, {m[0].z, m[1].z, m[2].z}}};
}

/// `v` expressed in the frame of `axis`.
constexpr Vec3 Vec3_RotateByAxis(Vec3 v, const Mat3& axis) {
    return {Dot(v, axis[0]), Dot(v, axis[1]), Dot(v, axis[2])};
}

constexpr Mat3 Mat3_Product(const Mat3& a, const Mat3& b) {
    const Mat3 columns = Mat3_Transpose(b);
    return {Vec3_RotateByAxis(a[0], columns), Vec3_RotateByAxis(a[1], columns), Vec3_RotateByAxis(a[2], columns)};
}

/// Onto the plane through the origin; `normal` need not have length 1.
Vec3 Vec3_ProjectOnPlane(Vec3 point, Vec3 normal);

/// A unit vector at a right angle to the unit vector `direction`.
Vec3 Vec3_AnyPerpendicular(Vec3 direction);

/// Completes the unit vector `forward` to three at right angles.
ViewVectors Vec3_MakeBasis(Vec3 forward);

/// `point` turned about the unit vector `direction`.
Vec3 Vec3_RotateAroundDir(Vec3 direction, Vec3 point, float degrees);
