/*
 * Keeps the description of the monitor that holds the game window. `GLW_NearestMonitor` describes
 * a candidate without changing anything, and `GLW_UpdateMonitor` corrects its depth and size and
 * makes it current, taking the engine's gamma ramp along.
 */
#include "platform/win32/window/monitor.h"

#include "core/print.h"
#include "platform/win32/window/game_window.h"
#include "platform/win32/window/gamma.h"

namespace {

Monitor current;

Monitor WholeDesktop() {
    const DesktopRect extent{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const HDC desktop = GetDC(nullptr);
    const int colorBits = GetDeviceCaps(desktop, BITSPIXEL);
    ReleaseDC(nullptr, desktop);
    return {.extent = extent, .workArea = extent, .colorBits = colorBits, .count = GetSystemMetrics(SM_CMONITORS)};
}

/// Takes the depth from the monitor's mode, and the true size where the system scales it. Returns that scale.
std::optional<int> ApplyDisplayMode(Monitor& monitor) {
    DEVMODEA mode{.dmSize = sizeof(mode)};
    if (!EnumDisplaySettingsA(monitor.device(), ENUM_CURRENT_SETTINGS, &mode)) return std::nullopt;
    monitor.colorBits = static_cast<int>(mode.dmBitsPerPel);
    const DesktopRect pixels{monitor.extent.x, monitor.extent.y, static_cast<int>(mode.dmPelsWidth),
                             static_cast<int>(mode.dmPelsHeight)};
    const auto scale = GLW_DpiScale(monitor.extent, pixels.width, pixels.height);
    // With a layout of 1536x864 and a mode of 1920x1080, a scale of 125 percent, the extent
    // becomes 1920x1080 at the same origin. The work area stays in layout units.
    if (scale) monitor.extent = pixels;
    return scale;
}

}  // namespace

const Monitor& GLW_Monitor() { return current; }

Monitor GLW_NearestMonitor(const DesktopRect& window) {
    Monitor monitor = WholeDesktop();
    const RECT rect = ToNative(window);
    const HMONITOR handle = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXA info{};
    // This size tells the system that the structure has room for the device name.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(handle, &info)) return monitor;
    monitor.handle = handle;
    monitor.deviceName = TerminatedText(info.szDevice);
    monitor.extent = FromNative(info.rcMonitor);
    monitor.workArea = FromNative(info.rcWork);
    return monitor;
}

void GLW_UpdateMonitor(const DesktopRect& window) {
    Monitor found = GLW_NearestMonitor(window);
    const auto dpiScale = ApplyDisplayMode(found);
    if (found.handle == current.handle && found.extent == current.extent) {
        // The same monitor may still have a new depth, work area or monitor count, so the
        // description is replaced even here.
        current = found;
        return;
    }
    // Must come before `current` changes, because the ramp is written to whichever monitor
    // `GLW_Monitor` names.
    const bool hadOwnRamp = GLW_RestoreGamma();
    current = found;
    if (dpiScale) Com_Print("^3...detected DPI scale: %i%%\n", *dpiScale);
    Com_Print("...current monitor: %ix%i@%i,%i %s\n", found.extent.width, found.extent.height, found.extent.x,
              found.extent.y, found.deviceName);
    if (hadOwnRamp) GLW_ReapplyGamma();
}
