// Accepting or refusing a connection.
#pragma once

#include "network/address.h"

/// Forgets the refusals so far, which count towards the limit over all addresses.
void SV_InitConnectLimit();

/// "connect". The request is the current command line, with the user information as its argument; a request that the
/// packet reader `cut` is refused, since its user information would be another.
void SV_DirectConnect(const netAddr_t& from, bool cut);
