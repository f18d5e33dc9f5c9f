// The mouse as raw input: the device's own counts, without the desktop's acceleration.
#pragma once

#include <windows.h>

#include <optional>

/// False on a system without raw input.
bool IN_StartRawInput();

/// Sends the mouse to the game window as raw input, and no longer as ordinary messages.
bool IN_RegisterRawMouse();
void IN_UnregisterRawMouse();

/// None for anything but a mouse that reports relative motion.
std::optional<RAWMOUSE> IN_ReadRawMouse(HRAWINPUT input);
