// From names and the engine's addresses to the addresses that sockets take, and back.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "network/address.h"
#include "platform/socket.h"

/// The kinds that never leave the process give an address of no family.
SocketAddress NET_AddressToSockaddr(const netAddr_t& address);
netAddr_t NET_SockaddrToAddress(const SocketAddress& address);

/// The first candidate of `family`. With no family given, the first of the one that the `NETF_` bits prefer and allow.
std::optional<SocketAddress> NET_ChooseAddress(std::span<const SocketAddress> candidates, AddressFamily family,
                                               int32_t enabledBits);

/// Looks the host up, which may block, and chooses by `net_enabled`. Failure is printed.
std::optional<SocketAddress> Sys_StringToSockaddr(std::string_view host, AddressFamily family);
