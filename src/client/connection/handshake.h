// The client's half of the handshake: asking for a challenge, then for a slot.
#pragma once

#include <cstddef>

#include "network/address.h"

/// What still fits a command of `MAX_STRING_CHARS` around it.
constexpr std::size_t MAX_USERINFO_LENGTH = 1011;

/// Once a frame: repeats the request that awaits its answer, when that is due.
void CL_ResendConnectRequest();

/// Each takes the answer from the current command line.
void CL_ChallengeResponse(const netAddr_t& from);
void CL_ConnectResponse(const netAddr_t& from);
