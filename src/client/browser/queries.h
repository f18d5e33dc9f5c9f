// Asking servers and master servers about themselves, and taking their answers.
#pragma once

#include "network/address.h"
#include "network/message/message.h"

/// "localservers", "globalservers", "ping" and "serverstatus".
void CL_LocalServers_f();
void CL_GlobalServers_f();
void CL_Ping_f();
void CL_ServerStatus_f();

/// Each message is in byte mode, read up to the end of its first line.
void CL_ServerInfoPacket(const netAddr_t& from, msg_t& msg);
void CL_ServerStatusResponse(const netAddr_t& from, msg_t& msg);
void CL_ServersResponse(const netAddr_t& from, msg_t& msg, bool extended);
