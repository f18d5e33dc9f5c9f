// The client's end of the channel, with the legacy protocol's scrambling.
#pragma once

#include "network/channel/channel.h"

/// Ends the message and sends all of it. One that has overflowed is a drop error.
void CL_Netchan_Transmit(netchan_t& channel, msg_t& msg);

/// When true, `msg` holds a whole, readable message.
bool CL_Netchan_Process(netchan_t& channel, msg_t& msg);
