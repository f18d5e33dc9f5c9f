// Composing a frame from what the modules, a film and the console draw.
#pragma once

void SCR_Init();

/// Draws and shows one frame. Does nothing without the user-interface module.
void SCR_UpdateScreen();
