// The view through the player's eyes.
#pragma once

#include "api/game_state.h"

void LoadScene(const char* mapPath);
void DrawScene(const playerState_t& player);
