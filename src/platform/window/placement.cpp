/*
 * Works out window and pointer positions by arithmetic on desktop rectangles, one axis at a time.
 * Nothing here moves a window or keeps state; the caller applies the results.
 */
#include "platform/window/placement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SNAP_DISTANCE = 10;

int Place(int start, int size, int monitorStart, int monitorSize) {
    // The far edge is handled first and the near edge last, so the near one wins. A window 800
    // wide at 1800 on a monitor spanning 0 to 1920 moves to 1120.
    if (size < monitorSize) start = std::min(start, monitorStart + monitorSize - size);
    return std::max(start, monitorStart);
}

int Snap(int start, int size, int monitorStart, int monitorSize) {
    // The near edge is tried first and wins if both are in reach. The distance is inclusive: 10
    // away snaps, 11 does not.
    for (const int flush : {monitorStart, monitorStart + monitorSize - size}) {
        if (std::abs(start - flush) <= SNAP_DISTANCE) return flush;
    }
    return start;
}

}  // namespace

DesktopPoint GLW_PlaceOnMonitor(const DesktopRect& window, const DesktopRect& monitor) {
    return {Place(window.x, window.width, monitor.x, monitor.width),
            Place(window.y, window.height, monitor.y, monitor.height)};
}

DesktopPoint GLW_SnapToMonitor(const DesktopRect& window, const DesktopRect& monitor) {
    return {Snap(window.x, window.width, monitor.x, monitor.width),
            Snap(window.y, window.height, monitor.y, monitor.height)};
}

std::optional<int> GLW_DpiScale(const DesktopRect& extent, int pixelWidth, int pixelHeight) {
    if (extent.width <= 0 || extent.height <= 0) return std::nullopt;
    if (extent.width >= pixelWidth || extent.height >= pixelHeight) return std::nullopt;
    // Rounded to whole percents so that both axes can be compared: 1920x1080 pixels reported as
    // 1536x864 give 125 twice. Axes that disagree give no scale.
    const auto percent = [](int pixels, int units) { return static_cast<int>(std::lround(100.0 * pixels / units)); };
    const int scale = percent(pixelWidth, extent.width);
    return scale == percent(pixelHeight, extent.height) ? std::optional(scale) : std::nullopt;
}

MouseArea GLW_MouseArea(const DesktopRect& client, const DesktopRect& workArea) {
    const int right = std::min(client.right(), workArea.right());
    const int bottom = std::min(client.bottom(), workArea.bottom());
    const int left = std::max(client.x, workArea.x);
    const int top = std::max(client.y, workArea.y);
    return {.confinement = {client.x, client.y, right - client.x, bottom - client.y},
            .center = DesktopRect{left, top, right - left, bottom - top}.middle()};
}
