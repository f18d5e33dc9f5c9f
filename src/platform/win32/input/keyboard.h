// The game window's keyboard: its messages, the keys that the system would keep for itself, and the hot key.
#pragma once

#include <windows.h>

#include "platform/input/hotkey.h"

/// As the window is created and destroyed.
void IN_StartKeyboard();
void IN_StopKeyboard();

/// True for a message that the system's own handling must not see.
bool IN_HandleKeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);

/// As of the message being handled.
inline bool IN_IsKeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }

/// The hook gives the game the Windows keys and Print Screen. Either call may be repeated.
void IN_InstallKeyboardHook();
void IN_RemoveKeyboardHook();

/// Replaces the key that minimises the window and brings it back.
void IN_SetHotkey(Hotkey hotkey);
void IN_RegisterHotkey();

/// The system knows no left and right in a hot key, so that is checked once it has fired.
bool IN_HotkeySidesHeld();
