// Switching away from the game window and back.
#pragma once

#include <windows.h>

/// Keeps the keys, the mouse, the display mode and the gamma ramp with whoever is in front.
void GLW_OnActivate(bool active, bool minimized);

void GLW_Minimize();

/// Minimises an active window, and brings back one that is not.
void GLW_ToggleMinimized();

void GLW_OnTimer(UINT_PTR timer);

/// For as long as the window exists: watches for the task switcher.
void GLW_StartWatchingSwitches();
void GLW_StopWatchingSwitches();
