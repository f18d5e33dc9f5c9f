// The game window as the other files of its implementation see it.
#pragma once

#include <windows.h>

#include "platform/window/placement.h"
#include "platform/window/situation.h"
#include "platform/window_state.h"

/// Null while there is none.
inline HWND GameWindow() { return static_cast<HWND>(sysWindowState.mainWindow); }

WindowSituation GLW_Situation();

/// A window without a frame snaps to the monitor's edges and is dragged with Alt.
bool GLW_IsBorderless();

/// The window procedure, which may raise errors.
LRESULT GLW_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline DesktopRect FromNative(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline RECT ToNative(const DesktopRect& rect) { return {rect.x, rect.y, rect.right(), rect.bottom()}; }

/// With its frame.
inline DesktopRect OuterRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return FromNative(rect);
}
