// The game's commands. Each reads the current command line.
#pragma once

#include "game/level.h"

/// "say", "say_team", "tell" and "kill".
void RunClientCommand(Player& player);

/// "players", "place", "addbot" and "fetch". False for any other.
bool RunConsoleCommand();
