// Where the window and the mouse pointer go on a monitor. All in pixels of the desktop.
#pragma once

#include <optional>

struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
    ScreenPoint operator+(ScreenPoint other) const { return {x + other.x, y + other.y}; }
    ScreenPoint operator-(ScreenPoint other) const { return {x - other.x, y - other.y}; }
};

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    ScreenPoint origin() const { return {x, y}; }
    ScreenPoint middle() const { return {x + width / 2, y + height / 2}; }
};

/// The origin that brings as much of `window` onto the monitor as can be, its top left corner above all.
ScreenPoint GLW_PlaceOnMonitor(const ScreenRect& window, const ScreenRect& monitor);

/// The origin that puts `window` flush with those edges of the monitor that it is close to.
ScreenPoint GLW_SnapToMonitor(const ScreenRect& window, const ScreenRect& monitor);

/// In percent, when the system reports a monitor of that many pixels as the smaller `extent`.
std::optional<int> GLW_DpiScale(const ScreenRect& extent, int pixelWidth, int pixelHeight);

struct MouseArea {
    ScreenRect confinement;
    ScreenPoint center;
};

/// Where a grabbed pointer is kept: on the window's `client` area, and off the task bar.
MouseArea GLW_MouseArea(const ScreenRect& client, const ScreenRect& workArea);
