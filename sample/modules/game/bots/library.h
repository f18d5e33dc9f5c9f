// Starting the bot library for a level, and keeping its picture of the level up to date.
#pragma once

#include <cstdint>

/// False when the server has bots switched off, or the library has said what it lacks.
bool StartBotLibrary();
void StopBotLibrary();

/// Gives the library the time and all entities. False while it is still preparing the map.
bool UpdateBotLibrary(int32_t time);
