#include "renderer/image/fog.h"

#include <array>
#include <cmath>

#include "base/number.h"

namespace {

// The edges of the fog image stay clear, so that clamped coordinates outside the volume get no fog.
constexpr float CLEAR_S = 1.0f / 512;
constexpr float CLEAR_T = 1.0f / 32;
/// Fog is opaque an eighth of the way along, which leaves room for far coordinates before they are clamped.
constexpr float OPAQUE_S = 1.0f / 8;

std::array<float, 256> fogTable;

}  // namespace

void R_BuildFogTable() {
    for (std::size_t i = 0; i < fogTable.size(); ++i) fogTable[i] = std::sqrt(static_cast<float>(i) / 255);
}

float R_FogDensityAt(float s, float t) {
    if (s < CLEAR_S || t < CLEAR_T) return 0;
    float thickness = s - CLEAR_S;
    if (t < 1 - CLEAR_T) thickness *= (t - CLEAR_T) / (1 - 2 * CLEAR_T);
    return fogTable[SaturatingCast<uint8_t>(thickness * (255 / OPAQUE_S))];
}
