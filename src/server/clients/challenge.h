// Challenges, which prove that a client can receive at the address that it connects from. None is stored: each is a
// keyed hash of the address and the time.
#pragma once

#include <cstdint>

#include "network/address.h"

/// "getchallenge". The request is the current command line.
void SV_GetChallenge(const netAddr_t& from);

/// Whether this is what the address was given, at most 16 to 32 seconds ago.
bool SV_IsValidChallenge(const netAddr_t& from, int32_t challenge);
