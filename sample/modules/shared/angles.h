// Angles and directions. The engine does the trigonometry, so that every build of a module gets the same bits.
#pragma once

#include <cstdint>

#include "base/rotation.h"
#include "base/upright.h"

/// Each takes or gives degrees.
float Sine(float degrees);
float Cosine(float degrees);
float ArcTangent(float y, float x);

/// The axes of a view with this pitch and yaw. Nothing in the game rolls.
ViewVectors ViewAxes(Vec3 angles);

/// The pitch and yaw that look along a direction.
Vec3 AnglesOf(Vec3 direction);

/// User commands hold angles as 16 bits to the turn.
constexpr int32_t AngleToUnits(float degrees) { return static_cast<int32_t>(degrees * (65536.0f / 360)) & 0xFFFF; }
constexpr float UnitsToAngle(int32_t units) {
    return static_cast<float>(static_cast<int16_t>(units)) * (360.0f / 65536);
}
