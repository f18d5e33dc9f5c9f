// The game window's messages.

#include "core/command_buffer.h"
#include "core/cvar.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/input/mouse.h"
#include "platform/win32/window/activation.h"
#include "platform/win32/window/game_window.h"
#include "platform/win32/window/monitor.h"
#include "platform/window/variables.h"

namespace {

// The system puts the place that was clicked in the low four bits of the command. Matching the
// whole value separates a double click on the icon from Alt+F4, which sends a plain SC_CLOSE and
// still closes the game.
constexpr WPARAM MENU_BY_MOUSE = SC_MOUSEMENU | HTSYSMENU;
constexpr WPARAM CLOSE_BY_ICON = SC_CLOSE | HTSYSMENU;
constexpr WPARAM DRAG_BY_CAPTION = SC_MOVE | HTCAPTION;

// Kept apart from `windowActive`, which follows activation and not the keyboard focus.
bool focused = false;

void OnCreate(HWND window) {
    // Runs inside CreateWindowExA, and `ShapeWindow` relies on the handle being stored by the time
    // that call returns.
    sysWindowState.mainWindow = window;
    sysWindowState.windowMinimized = false;
    IN_StartKeyboard();
    GLW_StartWatchingSwitches();
}

void OnDestroy() {
    IN_StopKeyboard();
    GLW_StopWatchingSwitches();
    sysWindowState.mainWindow = nullptr;
    sysWindowState.windowActive = false;
}

void StoreQuietly(cvar_t& variable, int value) {
    Cvar_ForceSetInt(variable.name, value);
    variable.modified = false;
}

void OnMoveOrSize(HWND window, bool moved) {
    const WindowSituation situation = GLW_Situation();
    // A minimised window reports a place far off the desktop, such as -32000, which must not be
    // saved as its position.
    if (!situation.active || situation.minimized || !focused) return;
    const DesktopRect outer = OuterRect(window);
    GLW_UpdateMonitor(outer);
    IN_UpdateMouseRect();
    if (!moved || situation.fullscreen) return;
    StoreQuietly(*windowVars.xPos, outer.x);
    StoreQuietly(*windowVars.yPos, outer.y);
}

bool OnPositionChanging(HWND window, WINDOWPOS& position) {
    WINDOWPLACEMENT placement{.length = sizeof(placement)};
    if (GetWindowPlacement(window, &placement) && placement.showCmd == SW_SHOWMINIMIZED) {
        // Only ever set here. The next WM_SIZE clears it when the window comes back.
        sysWindowState.windowMinimized = true;
    }
    if (!GLW_IsBorderless()) return false;
    const DesktopRect present = OuterRect(window);
    // Without a new size the fields `cx` and `cy` mean nothing, so the present size is used.
    const bool resizes = !(position.flags & SWP_NOSIZE);
    const DesktopRect moved{position.x, position.y, resizes ? position.cx : present.width,
                            resizes ? position.cy : present.height};
    // Measured against the monitor the window is heading for, so a drag across to another one
    // snaps to the edges there.
    const DesktopPoint snapped = GLW_SnapToMonitor(moved, GLW_NearestMonitor(moved).extent);
    position.x = snapped.x;
    position.y = snapped.y;
    return true;
}

/// The system holds the whole program still after a click on the caption, until the pointer moves.
void NudgePointer() {
    constexpr LONG BEYOND_DRAG_THRESHOLD = 7;
    // Seven to the right and seven back leaves the pointer where it was. Without MOVE_NOCOALESCE
    // the two steps could merge into no movement at all.
    for (const LONG step : {BEYOND_DRAG_THRESHOLD, -BEYOND_DRAG_THRESHOLD}) {
        mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_MOVE_NOCOALESCE, static_cast<DWORD>(step), 0, 0, 0);
    }
}

bool OnSystemCommand(WPARAM command) {
    switch (command) {
        case SC_KEYMENU:
        case MENU_BY_MOUSE:
        case CLOSE_BY_ICON:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER: return true;
        case SC_MINIMIZE: return !GLW_Situation().mayMinimize();
        // The nudge is queued before the system's handling starts its own loop for the drag, which
        // picks it up.
        case DRAG_BY_CAPTION: NudgePointer(); return false;
        default: return false;
    }
}

/// True for a message that the system's own handling must not see, here and in the functions that this calls.
bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: OnCreate(window); return false;
        case WM_DESTROY: OnDestroy(); return false;
        // The system's own handling would destroy the window at once, so the message is swallowed
        // and the engine quits through its command buffer.
        case WM_CLOSE: Cbuf_AddText("quit\n"); return true;
        case WM_MOVE: OnMoveOrSize(window, true); return false;
        case WM_SIZE:
            // With no other window to take the focus, there is no activation message to tell.
            sysWindowState.windowMinimized = wParam == SIZE_MINIMIZED;
            // Comes after the flag is stored, because `OnMoveOrSize` reads it through
            // `GLW_Situation`.
            OnMoveOrSize(window, false);
            return false;
        case WM_WINDOWPOSCHANGING: return OnPositionChanging(window, *reinterpret_cast<WINDOWPOS*>(lParam));
        case WM_ACTIVATE: GLW_OnActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0); return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: focused = message == WM_SETFOCUS; return false;
        case WM_SYSCOMMAND: return OnSystemCommand(wParam);
        case WM_TIMER: GLW_OnTimer(wParam); return true;
        case WM_HOTKEY:
            if (IN_HotkeySidesHeld()) GLW_ToggleMinimized();
            return true;
        default:
            // The mouse sees only what the keyboard has not taken.
            return IN_HandleKeyboardMessage(message, wParam, lParam) || IN_HandleMouseMessage(message, wParam, lParam);
    }
}

}  // namespace

LRESULT GLW_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return TRUE;
    // The system then treats a press anywhere in the window as one on a caption, and drags it.
    if (message == WM_NCHITTEST && GLW_IsBorderless() && IN_IsKeyHeld(VK_MENU)) return HTCAPTION;
    return HandleMessage(window, message, wParam, lParam) ? 0 : DefWindowProcA(window, message, wParam, lParam);
}
