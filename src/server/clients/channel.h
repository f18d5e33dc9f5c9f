// The server's end of a client's channel, with the queue of messages that wait for an earlier one's fragments.
#pragma once

#include "network/message/message.h"

struct svClient_t;

/// True when `msg` now holds a whole message from the client.
bool SV_Netchan_Receive(svClient_t& client, msg_t& msg);

void SV_FreeSendQueue(svClient_t& client);
