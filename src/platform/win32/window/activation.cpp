/*
 * Hands over the keyboard, mouse, display mode and gamma when the game window gains or loses the
 * focus, and minimises or restores it. GLW_OnActivate records the new state and then runs TakeOver
 * or StepAside. Two steps are put off by window timers that end in GLW_OnTimer: minimising a
 * fullscreen window, and making it topmost. `minimizing` and `minimizeTimerRuns` keep the
 * activation changes that minimising causes from starting it again.
 */
#include "platform/win32/window/activation.h"

#include "base/scope_guard.h"
#include "platform/win32/input/keyboard.h"
#include "platform/win32/input/mouse.h"
#include "platform/win32/window/display_mode.h"
#include "platform/win32/window/game_window.h"
#include "platform/win32/window/gamma.h"
#include "platform/window.h"

namespace {

constexpr UINT_PTR MINIMIZE_TIMER = 11;
constexpr UINT_PTR TOPMOST_TIMER = 12;
constexpr UINT MINIMIZE_DELAY_MSEC = 50;
constexpr UINT TOPMOST_DELAY_MSEC = 20;

HWINEVENTHOOK switchHook = nullptr;
bool minimizing = false;
bool minimizeTimerRuns = false;

// Changes the stacking order alone: the flags have the zeros for place and size ignored, and
// prevent an activation that would lead back to GLW_OnActivate.
void Restack(HWND place) { SetWindowPos(GameWindow(), place, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }

/// A topmost fullscreen window would hide the task switcher.
void CALLBACK GLW_OnWindowSwitch(HWINEVENTHOOK, DWORD, HWND switcher, LONG, LONG, DWORD, DWORD) {
    if (!sysWindowState.windowActive) return;
    if (GLW_Situation().fullscreen) Restack(HWND_NOTOPMOST);
    SetForegroundWindow(switcher);
}

void TakeOver(const WindowSituation& situation) {
    IN_InstallKeyboardHook();
    Restack(HWND_TOP);
    if (situation.fullscreen) {
        GLW_ReapplyDisplayMode();
        // Not at once: the system is still reordering the windows.
        SetTimer(GameWindow(), TOPMOST_TIMER, TOPMOST_DELAY_MSEC, nullptr);
    }
    GLW_ReapplyGamma();
}

void StepAside(const WindowSituation& situation) {
    IN_RemoveKeyboardHook();
    Restack(HWND_NOTOPMOST);
    if (situation.yieldsGamma()) GLW_RestoreGamma();
    if (!situation.yieldsDisplay()) return;
    if (!situation.minimized) GLW_Minimize();
    GLW_RestoreDesktopMode();
}

}  // namespace

void GLW_OnActivate(bool active, bool minimized) {
    sysWindowState.windowMinimized = minimized;
    if (active && minimized) return;  // Restoring it activates it again.
    // Set before StepAside runs, because the GLW_Minimize that it may call must not give away a
    // focus that is already gone.
    sysWindowState.windowActive = active;

    // A key let go while another window has the focus is not reported to this one, and would seem
    // held down.
    windowHooks.releaseAllKeys();
    IN_OnActivate(active);
    IN_RegisterHotkey();
    active ? TakeOver(GLW_Situation()) : StepAside(GLW_Situation());
    windowHooks.activationChanged();
}

void GLW_Minimize() {
    // Giving the focus to the desktop below deactivates the window, and StepAside may then call
    // this again.
    if (minimizing) return;
    const ScopedValue inProgress(minimizing, true);
    if (!GLW_Situation().fullscreen) {
        ShowWindow(GameWindow(), SW_MINIMIZE);
        return;
    }
    // Losing the focus first restores the desktop's mode, before any other window is laid out anew.
    if (sysWindowState.windowActive) SetForegroundWindow(GetDesktopWindow());
    // Setting a timer that already runs would start its 50 ms afresh.
    if (!std::exchange(minimizeTimerRuns, true)) SetTimer(GameWindow(), MINIMIZE_TIMER, MINIMIZE_DELAY_MSEC, nullptr);
}

void GLW_ToggleMinimized() {
    const WindowSituation situation = GLW_Situation();
    if (!situation.active || situation.minimized) {
        SetForegroundWindow(GameWindow());
        SetFocus(GameWindow());
        ShowWindow(GameWindow(), SW_RESTORE);
    } else if (situation.mayMinimize()) {
        GLW_Minimize();
    }
}

void GLW_OnTimer(UINT_PTR timer) {
    // A window timer repeats until it is killed, and each of these is to act once.
    KillTimer(GameWindow(), timer);
    if (timer == MINIMIZE_TIMER) {
        minimizeTimerRuns = false;
        // ShowWindow can deactivate the window and so reach GLW_Minimize by way of StepAside; the
        // flag makes that call return at once.
        const ScopedValue inProgress(minimizing, true);
        ShowWindow(GameWindow(), SW_MINIMIZE);
    } else if (timer == TOPMOST_TIMER && sysWindowState.windowActive && GLW_Situation().fullscreen) {
        Restack(HWND_TOPMOST);
    }
}

void GLW_StartWatchingSwitches() {
    // Out of context, the events come through the message loop of the thread that sets the hook,
    // so that thread must pump messages.
    switchHook = SetWinEventHook(EVENT_SYSTEM_SWITCHSTART, EVENT_SYSTEM_SWITCHSTART, nullptr, GLW_OnWindowSwitch, 0, 0,
                                 WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

void GLW_StopWatchingSwitches() {
    if (switchHook) UnhookWinEvent(std::exchange(switchHook, nullptr));
    // The timers belong to the window, so this has to run while it still exists. With the flag
    // cleared, a later window can start its own.
    for (const UINT_PTR timer : {MINIMIZE_TIMER, TOPMOST_TIMER}) KillTimer(GameWindow(), timer);
    minimizeTimerRuns = false;
}
