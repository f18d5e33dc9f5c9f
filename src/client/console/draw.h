// The console's two appearances.
#pragma once

/// The panel, over that fraction of the window's height.
void Con_DrawPanel(float fraction);

/// The latest lines and the chat prompt, over the game.
void Con_DrawNotify();
