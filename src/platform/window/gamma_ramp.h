// Gamma ramps in the form that a display device takes.
#pragma once

#include <array>
#include <cstdint>

#include "api/renderer_config.h"

using DeviceChannel = std::array<uint16_t, 256>;

/// Red, green and blue.
using DeviceRamp = std::array<DeviceChannel, 3>;

/// Widens `channel` and bends it into the shape that Windows accepts: never falling, and not too bright too early.
DeviceChannel GLW_DeviceChannel(const GammaRamp& channel);

/// Whether a device that reported `ramp` has working gamma. A ramp that looks as if a crashed program left it behind
/// is replaced by a linear one.
bool GLW_VetDesktopRamp(DeviceRamp& ramp);
