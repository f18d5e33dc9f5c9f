#include "platform/win32/window/gamma.h"

#include <windows.h>

#include "core/print.h"
#include "platform/win32/window/monitor.h"
#include "platform/window.h"
#include "platform/window/gamma_ramp.h"
#include "platform/window_state.h"

namespace {

DeviceRamp desktopRamp;
bool probed = false;
bool usable = false;
bool changed = false;

/// Reads or writes the ramp of the current monitor.
bool TransferRamp(BOOL(WINAPI* transfer)(HDC, void*), DeviceRamp& ramp) {
    const HDC display = CreateDCA("DISPLAY", GLW_Monitor().device(), nullptr, nullptr);
    if (!display) return false;
    const bool transferred = transfer(display, ramp.data());
    DeleteDC(display);
    return transferred;
}

/// The second test finds the remote connections that pass for local ones because they have a graphics adapter.
bool IsRemoteDesktop() {
    if (GetSystemMetrics(SM_REMOTESESSION)) return true;
    DWORD local = 0;
    DWORD size = sizeof(local);
    DWORD own = 0;
    return RegGetValueA(HKEY_LOCAL_MACHINE, R"(SYSTEM\CurrentControlSet\Control\Terminal Server)", "GlassSessionId",
                        RRF_RT_REG_DWORD, nullptr, &local, &size) == ERROR_SUCCESS &&
           ProcessIdToSessionId(GetCurrentProcessId(), &own) && own != local;
}

}  // namespace

void GLW_ProbeGamma(glDriverConfig_t& config) {
    GLW_RestoreGamma();  // A renderer that restarts in the same window must not save its own ramp as the desktop's.
    usable = !IsRemoteDesktop() && TransferRamp(GetDeviceGammaRamp, desktopRamp) &&
             TransferRamp(SetDeviceGammaRamp, desktopRamp) && GLW_VetDesktopRamp(desktopRamp);
    probed = true;
    config.deviceSupportsGamma = usable;
}

void GLW_SetGammaRamp(const GammaRamp& red, const GammaRamp& green, const GammaRamp& blue) {
    if (!sysWindowState.windowActive) return;
    Com_DevPrint("performing gamma clamp.\n");
    DeviceRamp ramp{GLW_DeviceChannel(red), GLW_DeviceChannel(green), GLW_DeviceChannel(blue)};
    if (TransferRamp(SetDeviceGammaRamp, ramp)) {
        changed = true;
    } else {
        Com_Print("^3SetDeviceGammaRamp failed.\n");
    }
}

bool GLW_RestoreGamma() {
    if (!changed) return false;
    if (usable && TransferRamp(SetDeviceGammaRamp, desktopRamp)) changed = false;
    return true;
}

void GLW_ReapplyGamma() {
    if (probed) windowHooks.applyGamma();
}

void GLW_EndGamma() {
    GLW_RestoreGamma();
    probed = false;
}
