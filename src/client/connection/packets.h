// Where every packet for the client arrives.
#pragma once

#include "network/address.h"
#include "network/message/message.h"

void CL_ReceivePacket(const netAddr_t& from, msg_t& msg);
