// Composing a frame from what the modules, a film and the console draw.
#pragma once

void SCR_Init();

/// Counts a new client frame and shows it. Only the frame itself calls this.
void SCR_DrawNextFrame();

/// Shows progress within a long frame. A module may call it while it draws, but only one level deep.
/// Nothing is drawn without the user-interface module.
void SCR_UpdateScreen();
