// Relaying IPv4 datagrams through a SOCKS5 proxy: the framing of RFC 1928 and the login of RFC 1929.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "platform/socket.h"

constexpr int SOCKS_HEADER_BYTES = 10;
constexpr int SOCKS_PAYLOAD_MAX = 2000;

/// Asks the proxy of the `net_socks` variables to relay for the UDP socket on `port`. It blocks for at most
/// `timeoutMsec`, besides looking up the proxy's name. Failure is printed and leaves the relay out of use.
void NET_OpenSocks(uint16_t port, int timeoutMsec = 5000);
void NET_CloseSocks();

/// Where relayed datagrams go and come from; none while no relay is in use.
const std::optional<SocketAddress>& NET_SocksRelay();

/// A relayed datagram begins with this header, which names the far end.
void NET_WriteSocksHeader(ByteWriter& datagram, const SocketAddress& peer);
std::optional<SocketAddress> NET_ReadSocksHeader(ByteReader& datagram);
