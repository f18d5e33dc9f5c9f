// Accepting or refusing a connection.
#pragma once

#include "network/address.h"

/// "connect". The request is the current command line, with the user information as its argument.
void SV_DirectConnect(const netAddr_t& from);
