// The game window's mouse: grabbing it, and its messages.
#pragma once

#include <windows.h>

/// Lets go of the mouse when the window loses the focus.
void IN_OnActivate(bool active);

/// Follows the window to its new place with the area that a grabbed pointer is kept in.
void IN_UpdateMouseRect();

/// True for a message that the system's own handling must not see.
bool IN_HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
