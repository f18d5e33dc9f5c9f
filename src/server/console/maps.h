// The commands that start a map.
#pragma once

#include <string_view>

/// "map" and its kin, whose names choose cheats, the physics and the single-player game.
void SV_Map_f();

void SV_CompleteMapName(std::string_view args, int argNumber);
