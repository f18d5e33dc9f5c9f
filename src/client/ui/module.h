// The user-interface module, which draws the menus and the connection screen.
#pragma once

#include <cstdint>

#include "api/ui_calls.h"

struct vmInstance_t;

/// Null while none runs.
inline vmInstance_t* uiVM = nullptr;

void CL_StartUI();

/// Does nothing when none runs.
void CL_StopUI();

/// Without a module it does nothing and gives 0.
int32_t CL_CallUI(uiVmCall_t call, int32_t first = 0, int32_t second = 0);

/// Silences what is left of the last game, and opens the main menu.
void CL_ShowMainMenu();

/// Offers the current console line; true when it was taken.
bool CL_RelayCommandToUI();
