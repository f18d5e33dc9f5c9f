// The settings that a server imposes on its clients.
#pragma once

#include <string_view>

/// Applies the system information of `cl.gameState`. When a gamestate's changes the game directory, only that is
/// applied: the restart that follows resets the variables, and then asks for the rest.
void CL_ApplyServerSystemInfo(bool fromGamestate);

/// Whether the server of the current connection decides the variable's value: the game directory, and every variable
/// that its system information sets.
bool CL_ServerImposes(std::string_view name);
