/*
 * Turns a sound's distance and direction from the listener into a volume for each ear, or the same
 * volume for both on a mono device.
 */
#include "sound/playback/listener.h"

#include "base/number.h"
#include "sound/device/device.h"

namespace {

constexpr float FULL_VOLUME_RANGE = 80;
constexpr float FADE_PER_UNIT = 0.0008f;

}  // namespace

EarVolumes S_Spatialize(Vec3 origin, int32_t baseVolume) {
    Vec3 direction = origin - listener.origin;
    const float distance = Vec3_Normalize(direction);
    // Full up to 80 units away, then falling in a straight line: half at 705 units, nothing from
    // 1330 on, where `ear` clamps negative values to 0.
    const float loudness =
        static_cast<float>(baseVolume) * (1 - std::max(distance - FULL_VOLUME_RANGE, 0.0f) * FADE_PER_UNIT);
    const auto ear = [&](float share) { return std::clamp(SaturatingCast(loudness * std::max(share, 0.0f)), 0, 255); };
    if (dma.channels == 1) return {ear(1), ear(1)};
    // From 1 at the far left to -1 at the far right if `left` has unit length; straight ahead
    // gives each ear half.
    const float leftness = Dot(direction, listener.left);
    return {ear(0.5f * (1 + leftness)), ear(0.5f * (1 - leftness))};
}
