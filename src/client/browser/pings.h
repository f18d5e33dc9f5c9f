// Asking servers for their summary, which also measures the way there and back, and finds those on the local network.
// A slot number out of range is that of an unused slot. Buffers must have room for a terminator.
#pragma once

#include <cstdint>
#include <span>

#include "network/address.h"
#include "network/message/message.h"

constexpr int MAX_PING_SLOTS = 32;

/// "localservers" and "ping".
void CL_LocalServers_f();
void CL_Ping_f();

/// Takes an "infoResponse", read up to the end of its first line.
void CL_ServerInfoPacket(const netAddr_t& from, msg_t& msg);

/// Gives the slot's address and its ping, which is 0 until an answer has come or `cl_maxPing` has passed.
/// The server's list entries take what the slot knows.
int32_t CL_GetPing(int32_t slot, std::span<char> address);

/// The server's answer.
void CL_GetPingInfo(int32_t slot, std::span<char> info);

void CL_ClearPing(int32_t slot);
int32_t CL_GetPingQueueCount();

/// Pings as many of the list's visible servers as slots are free, and collects the finished pings.
/// To be called again while it is true.
bool CL_UpdateVisiblePings(int32_t source);
