// The way in for every packet to the server.
#pragma once

#include "network/address.h"
#include "network/message/message.h"

/// Answers a connectionless request, or hands a channel's packet to its client. It may rewrite the message.
void SV_PacketEvent(const netAddr_t& from, msg_t& msg);
