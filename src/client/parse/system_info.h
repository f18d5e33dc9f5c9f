// The settings that a server imposes on its clients.
#pragma once

/// Applies the system information of `cl.gameState`. When a gamestate's changes the game directory, only that is
/// applied: the restart that follows resets the variables, and then asks for the rest.
void CL_ApplyServerSystemInfo(bool fromGamestate);
