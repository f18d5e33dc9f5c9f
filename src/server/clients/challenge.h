// Challenges, which prove that a client can receive at the address that it connects from.
#pragma once

#include "network/address.h"

/// "getchallenge". The request is the current command line.
void SV_GetChallenge(const netAddr_t& from);
