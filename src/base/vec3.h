// The vector type. Its operators fix the order of float operations, which peers must agree on.
#pragma once

#include <cmath>
#include <cstddef>

/// A point, a direction, or angles in degrees (see `PITCH`, `YAW`, `ROLL`). Laid out as `float[3]`.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr float& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](std::size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr bool operator==(const Vec3&) const = default;
};
static_assert(sizeof(Vec3) == 12);

constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator*(float scale, Vec3 v) { return {scale * v.x, scale * v.y, scale * v.z}; }
constexpr Vec3 operator*(Vec3 v, float scale) { return scale * v; }
constexpr Vec3 operator/(Vec3 v, float divisor) { return {v.x / divisor, v.y / divisor, v.z / divisor}; }
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
constexpr Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
constexpr Vec3& operator*=(Vec3& v, float scale) { return v = scale * v; }

constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr float LengthSquared(Vec3 v) { return Dot(v, v); }
inline float Length(Vec3 v) { return std::sqrt(LengthSquared(v)); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The same number on all three axes.
constexpr Vec3 Splat(float value) { return {value, value, value}; }

/// Each component without its sign.
inline Vec3 Abs(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

/// Scales `v` to length 1 and returns its former length. A zero vector stays as it is.
inline float Vec3_Normalize(Vec3& v) {
    const float length = Length(v);
    if (length != 0) v *= 1.0f / length;
    return length;
}

/// The same into `out`.
inline float Vec3_NormalizeTo(Vec3 in, Vec3& out) {
    const float length = Vec3_Normalize(in);
    out = length != 0 ? in : Vec3{};
    return length;
}

/// `v` at length 1, or zero.
inline Vec3 Normalized(Vec3 v) {
    Vec3_NormalizeTo(v, v);
    return v;
}

/// Each component to the nearest integer, halves to even.
inline Vec3 Com_RoundVec3(Vec3 v) { return {std::rint(v.x), std::rint(v.y), std::rint(v.z)}; }
