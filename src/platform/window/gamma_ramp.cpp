/*
 * Converts the renderer's gamma ramps into ones that the display accepts, and checks the ramp read
 * from the desktop before it is kept for restoring.
 */
#include "platform/window/gamma_ramp.h"

#include <algorithm>

#include "core/print.h"

namespace {

constexpr int HighByte(uint16_t value) { return value >> 8; }

constexpr DeviceChannel LINEAR_CHANNEL = [] {
    DeviceChannel channel{};
    for (int index = 0; index < 256; ++index) channel[index] = static_cast<uint16_t>(index * 256);
    return channel;
}();

int Ceiling(int index) { return index < 128 ? std::min(0x8000 + index * 256, 0xFE00) : 0xFFFF; }

}  // namespace

DeviceChannel GLW_DeviceChannel(const GammaRamp& channel) {
    DeviceChannel widened{};
    int highest = 0;
    for (int index = 0; index < 256; ++index) {
        // The factor 257 spreads 255 to the full 65535. At index 0 the ceiling cuts that to 32768,
        // and the running maximum keeps the ramp from falling.
        highest = std::max(highest, std::min(channel[index] * 257, Ceiling(index)));
        widened[index] = static_cast<uint16_t>(highest);
    }
    return widened;
}

bool GLW_VetDesktopRamp(DeviceRamp& ramp) {
    constexpr int SATURATED_TOO_EARLY = 181;
    const bool rises = std::ranges::all_of(
        ramp, [](const DeviceChannel& channel) { return HighByte(channel.front()) < HighByte(channel.back()); });
    if (!rises) Com_Print("^3WARNING: device has broken gamma support\n");
    // A linear ramp has 181 here, so 255 means that red is already full.
    if (HighByte(ramp[0][SATURATED_TOO_EARLY]) == 0xFF) {
        Com_Print("^3WARNING: suspicious gamma tables, using linear ramp for restoration\n");
        ramp.fill(LINEAR_CHANNEL);
    }
    return rises;
}
