// Vectors in a world whose z axis points up.
#pragma once

#include "base/vec3.h"

constexpr Vec3 UP{0, 0, 1};

/// The horizontal part.
constexpr Vec3 Flattened(Vec3 v) { return {v.x, v.y, 0}; }

/// The point that much higher, or lower for a negative height.
constexpr Vec3 Raised(Vec3 point, float height) { return {point.x, point.y, point.z + height}; }

inline float HorizontalDistance(Vec3 a, Vec3 b) { return Length(Flattened(a - b)); }

/// Of length 1, or zero when one point is straight above the other.
inline Vec3 HorizontalDirection(Vec3 from, Vec3 to) { return Normalized(Flattened(to - from)); }
