// The mouse through DirectInput, for systems without raw input.
#pragma once

#include "platform/window/placement.h"

/// Opens the system mouse for the game window. False, after a message, when any stage fails.
bool IN_StartDirectInput();
void IN_StopDirectInput();

/// Takes the mouse from the desktop, opening it anew if need be.
bool IN_AcquireDirectInput();
void IN_UnacquireDirectInput();

/// Queues the buttons and the wheel, and returns the motion since the last call.
DesktopPoint IN_ReadDirectInput();
