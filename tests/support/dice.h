// Random numbers and points for tests and benchmarks.
#pragma once

#include <random>

#include "base/geometry.h"

/// The same numbers on every platform, which the standard's distributions do not promise.
class Dice {
public:
    int below(int limit) { return static_cast<int>(engine_() % limit); }
    float between(float low, float high) {
        return low + (high - low) * (static_cast<float>(engine_() >> 8) / (1 << 24));
    }

    Vec3 pointIn(const Bounds& box) {
        return {between(box.mins.x, box.maxs.x), between(box.mins.y, box.maxs.y), between(box.mins.z, box.maxs.z)};
    }
    Vec3 pointWithin(float reach) { return pointIn({Splat(-reach), Splat(reach)}); }

private:
    std::mt19937 engine_;
};
