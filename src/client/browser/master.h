// Filling the global list from master servers.
#pragma once

#include "network/address.h"
#include "network/message/message.h"

/// "globalservers".
void CL_GlobalServers_f();

/// Takes one packet of a master's list. Only an extended one may hold IPv6 addresses.
void CL_ServersResponse(const netAddr_t& from, msg_t& msg, bool extended);
