// The remote console: console commands from whoever knows a password, with their output sent back.
#pragma once

#include "network/address.h"

/// Forgets the failed attempts so far.
void SV_InitRemoteConsole();

/// "rcon". The request is the current command line; a request that the packet reader `cut` is not run.
void SVC_RemoteCommand(const netAddr_t& from, bool cut);
