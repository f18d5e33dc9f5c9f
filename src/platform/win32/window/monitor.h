// The monitor that holds the game window.
#pragma once

#include <windows.h>

#include "base/fixed_string.h"
#include "platform/window/placement.h"

struct Monitor {
    HMONITOR handle = nullptr;
    FixedString<CCHDEVICENAME> deviceName;  // Empty when only the desktop as a whole is known.
    DesktopRect extent;
    DesktopRect workArea;
    int colorBits = 0;
    int count = 1;  // Of all monitors.

    /// As the display functions take it: null for the primary display.
    const char* device() const { return deviceName.empty() ? nullptr : deviceName.c_str(); }
};

const Monitor& GLW_Monitor();

/// Makes the monitor nearest to `window` the current one, and moves the gamma ramp there.
void GLW_UpdateMonitor(const DesktopRect& window);

/// Describes the monitor nearest to `window`, with the extent that the system lays windows out in.
Monitor GLW_NearestMonitor(const DesktopRect& window);
