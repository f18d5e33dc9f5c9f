// The two ways to play sound on Windows. Each returns null, having said why, when it cannot start.
#pragma once

#include <windows.h>

#include <mmreg.h>

#include "core/print.h"
#include "sound/device/device.h"

std::unique_ptr<SoundDevice> WASAPI_Open();
std::unique_ptr<SoundDevice> DSound_Init();

/// 16-bit stereo at the rate of `s_khz`.
WAVEFORMATEX RequestedWaveFormat();

bool Sys_IsWindows10OrLater();

/// Says why a step of starting a device failed.
inline bool Fail(std::string_view message) {
    Com_PrintText(message);
    return false;
}
