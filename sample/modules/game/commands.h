// The game's commands. Each reads the current command line.
#pragma once

#include "game/level.h"

/// "say", "say_team", "tell" and "kill".
void RunClientCommand(Player& player);

/// "players" and "place". False for any other.
bool RunConsoleCommand();
