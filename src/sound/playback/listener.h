// The listener, and how loud a sound is in each ear.
#pragma once

#include <cstdint>

#include "base/vec3.h"

struct Listener {
    int32_t entity = 0;  // A module's word: it need not be a valid number.
    Vec3 origin;
    Vec3 left;
};
inline Listener listener;

/// Each from 0 to 255.
struct EarVolumes {
    int32_t left = 0;
    int32_t right = 0;

    bool isSilent() const { return left == 0 && right == 0; }
};

constexpr int32_t MASTER_VOLUME = 127;

EarVolumes S_Spatialize(Vec3 origin, int32_t baseVolume);
