// Handing the client-game module what the server has sent and what the player has done, each by its number.
// Asking for one that does not exist yet is a drop error.
#pragma once

#include <cstdint>

#include "api/client_records.h"

/// Each is false, with `out` untouched, for one that was lost or has been overwritten.
bool CL_GetSnapshot(int32_t number, cgSnapshot_t& out);
bool CL_GetUserCmd(int32_t number, usercmd_t& out);

/// Does the engine's part of the command. When true, the command is the current line and the module should act on it.
bool CL_GetServerCommand(int32_t number);
