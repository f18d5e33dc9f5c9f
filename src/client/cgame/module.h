// The client-game module, which predicts the player and draws the level.
#pragma once

#include <cstdint>

#include "api/cgame_calls.h"
#include "api/renderer.h"

struct vmInstance_t;

/// Null while none runs.
inline vmInstance_t* cgameVM = nullptr;

/// Starts the module for the current gamestate, and leaves the client awaiting a snapshot.
void CL_InitCGame();

/// Does nothing when none runs.
void CL_StopCGame();

/// Without a module it does nothing and gives 0.
int32_t CL_CallCGame(cgameVmCall_t call, int32_t first = 0, int32_t second = 0, int32_t third = 0);

/// Offers the current console line; true when it was taken.
bool CL_RelayCommandToCGame();

void CL_DrawCGameFrame(stereoFrame_t eye);
