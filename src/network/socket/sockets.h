// The process's UDP sockets: opening them as the variables say, sending, and waiting for what arrives.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "network/address.h"
#include "platform/socket.h"

/// The bits of `net_enabled`.
constexpr int32_t NETF_IPV4 = 1;
constexpr int32_t NETF_IPV6 = 2;
constexpr int32_t NETF_PREFER_IPV6 = 4;
constexpr int32_t NETF_NO_MULTICAST6 = 8;

/// Starts the system's socket library, opens the sockets and registers "net_restart".
void NET_Startup();

/// Opens or closes the sockets; open ones are reopened when one of their variables has changed.
void NET_Configure(bool enable);

/// The socket of IPv4 or of IPv6, which may be closed.
const Socket& NET_SocketOf(AddressFamily family);

/// A running server listens to the group in which clients look for servers nearby.
void NET_JoinMulticast6();
void NET_LeaveMulticast6();

/// Sends at once. A kind of address that no socket could reach is a fatal error; a missing socket only loses the
/// packet.
void Sys_SendPacket(Bytes packet, const netAddr_t& to);

/// Waits at most this long for datagrams, and hands all that have come to "network/dispatch.h".
/// True when the wait ended without any.
bool NET_WaitForPackets(int microseconds);
