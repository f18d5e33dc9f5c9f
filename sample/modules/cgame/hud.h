// What is drawn over the view: the crosshair, health, ammunition and the scores.
#pragma once

#include "api/game_state.h"

void LoadHud();
void ShowScores(bool shown);

/// Tints the view for a moment when the player lost health.
void NoticeWounds(const playerState_t& before, const playerState_t& after);

void DrawHud(const playerState_t& player);
