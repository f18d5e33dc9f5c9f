// Taking the colour out of light.
#pragma once

#include "base/vec3.h"

constexpr float Luminance(Vec3 color) { return Dot(color, {0.2126f, 0.7152f, 0.0722f}); }

/// Unchanged for an `amount` of 0 and wholly grey for 1.
constexpr Vec3 TowardsGrey(Vec3 color, float amount) { return (1 - amount) * color + Splat(Luminance(color) * amount); }
