// The gamestate, with which every level begins: its configstrings and its entities' baselines.
#pragma once

#include "network/message/message.h"

/// Starts `cl` afresh, follows the server into its game directory, and goes on to downloading or loading.
void CL_ParseGamestate(msg_t& msg);

/// Applies the "cs" command that is the current line.
void CL_ConfigstringModified();
