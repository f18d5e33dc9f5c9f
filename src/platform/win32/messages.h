// The message queue that the console window and the game window share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/error_barrier.h"

/// When the message being handled was dispatched: the time of the events that it queues.
int32_t Sys_MessageTime();

/// Holds an error raised inside a window procedure until the message pump is back in the engine's own frames.
inline ErrorBarrier windowErrors;

/// Makes `Handler`, which may raise errors, fit to be called by the system as a window procedure.
template <LRESULT (*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    const bool handled = windowErrors.run([&] { result = Handler(window, message, wParam, lParam); });
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

/// Dispatches messages until one says to quit.
void Sys_PumpUntilQuit();
