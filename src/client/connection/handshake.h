// The client's half of the handshake: asking for a challenge, then for a slot.
#pragma once

#include "network/address.h"

/// Once a frame: repeats the request that awaits its answer, when that is due.
void CL_ResendConnectRequest();

/// Each takes the answer from the current command line.
void CL_ChallengeResponse(const netAddr_t& from);
void CL_ConnectResponse(const netAddr_t& from);
