// Sending commands to a server's console.
#pragma once

#include <string_view>

#include "network/address.h"

/// "rcon".
void CL_Rcon_f();
void CL_CompleteRcon(std::string_view args, int argNumber);

/// Whether the last command went to this address, which may then print here.
bool CL_IsRconAddress(const netAddr_t& address);
