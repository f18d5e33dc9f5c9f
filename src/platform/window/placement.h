// Where the window and the mouse pointer go on a monitor. All in pixels of the desktop.
#pragma once

#include <optional>

struct DesktopPoint {
    int x = 0;
    int y = 0;

    bool operator==(const DesktopPoint&) const = default;
    DesktopPoint operator+(DesktopPoint other) const { return {x + other.x, y + other.y}; }
    DesktopPoint operator-(DesktopPoint other) const { return {x - other.x, y - other.y}; }
};

struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DesktopRect&) const = default;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    DesktopPoint origin() const { return {x, y}; }
    DesktopPoint middle() const { return {x + width / 2, y + height / 2}; }
};

/// The origin that brings as much of `window` onto the monitor as can be, its top left corner above all.
DesktopPoint GLW_PlaceOnMonitor(const DesktopRect& window, const DesktopRect& monitor);

/// The origin that puts `window` flush with those edges of the monitor that it is close to.
DesktopPoint GLW_SnapToMonitor(const DesktopRect& window, const DesktopRect& monitor);

/// In percent, when the system reports a monitor of that many pixels as the smaller `extent`.
std::optional<int> GLW_DpiScale(const DesktopRect& extent, int pixelWidth, int pixelHeight);

struct MouseArea {
    DesktopRect confinement;
    DesktopPoint center;
};

/// Where a grabbed pointer is kept: on the window's `client` area, and off the task bar.
MouseArea GLW_MouseArea(const DesktopRect& client, const DesktopRect& workArea);
