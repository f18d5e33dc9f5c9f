/*
 * Picks and opens the Windows sound device, and builds the wave format that both back ends ask
 * for.
 */
#include "sound/win32/back_ends.h"

#include "base/text.h"
#include "core/cvar.h"
#include "core/print.h"
#include "platform/win32/symbol.h"
#include "sound/variables.h"
#include "sound/win32/com.h"

WAVEFORMATEX RequestedWaveFormat() {
    // Two channels of 2 bytes each; at 22050 Hz that makes 88200 bytes per second.
    constexpr WORD FRAME_SIZE = 4;
    const auto rate = static_cast<DWORD>(S_RequestedRate());
    return {.wFormatTag = WAVE_FORMAT_PCM,
            .nChannels = 2,
            .nSamplesPerSec = rate,
            .nAvgBytesPerSec = rate * FRAME_SIZE,
            .nBlockAlign = FRAME_SIZE,
            .wBitsPerSample = 16};
}

bool Sys_IsWindows10OrLater() {
    // The documented call reports an old version to a program without a manifest.
    const auto getVersion = FindSymbol<LONG WINAPI(OSVERSIONINFOW*)>(GetModuleHandleA("ntdll"), "RtlGetVersion");
    OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof(version)};
    // Windows 8.1 is version 6.3 and Windows 10 is 10.0, so the major number is enough. If the
    // function is not found the answer is false.
    return getVersion && getVersion(&version) == 0 && version.dwMajorVersion > 6;
}

std::unique_ptr<SoundDevice> Sys_OpenSoundDevice() {
    cvar_t* const driver =
        Cvar_Get("s_driver", Sys_IsWindows10OrLater() ? "wasapi" : "dsound", CVAR_SETTING | CVAR_LATCHED);
    Cvar_SetHelp(driver, "Specify sound subsystem in win32 environment:\n dsound - DirectSound\n wasapi - WASAPI\n");
    // Covers this function only. Each device holds a ComApartment of its own, which keeps COM
    // running after this one ends.
    const ComApartment com;
    if (!com) return nullptr;

    // Any value other than `wasapi` selects DirectSound, which is also the fallback when WASAPI
    // does not open.
    std::unique_ptr<SoundDevice> device = EqualsNoCase(driver->string, "wasapi") ? WASAPI_Open() : nullptr;
    if (!device) device = DSound_Init();
    if (!device) Com_DevPrint("Failed\n");
    return device;
}
