/*
 * Creates a UDP socket, sets its options, works out the local address and binds to it, in the same
 * order for both families. Without a non-blocking mode, an address or a successful bind the result
 * is a closed socket, while a refused broadcast or IPv6-only option just prints a warning.
 */
#include "network/socket/open.h"

#include "base/text.h"
#include "core/print.h"
#include "network/socket/resolve.h"

namespace {

/// The wildcard address for an empty host.
std::optional<SocketAddress> LocalAddress(std::string_view host, int port, AddressFamily family) {
    std::optional<SocketAddress> address = host.empty() ? SocketAddress{family} : Sys_StringToSockaddr(host, family);
    // Port 0 has the system pick a free one, which the bound socket can then tell. Other values
    // must lie within 0 to 65535: the cast would turn 65536 into 0.
    if (address) address->port = port == NET_ANY_PORT ? 0 : static_cast<uint16_t>(port);
    return address;
}

/// Prints the warning with the last error's name, and gives the closed socket that stands for failure.
Socket Failure(FormatString<std::string_view> warning) {
    Com_Print(warning, NET_SocketErrorName());
    return {};
}

}  // namespace

Socket NET_IPSocket(std::string_view host, int port) {
    Com_Print("Opening IP socket: %s:%i\n", host, port);

    Socket socket = Socket::Udp(AddressFamily::Ipv4);
    if (!socket) return Failure("WARNING: NET_IPSocket: socket: %s\n");
    if (!socket.makeNonBlocking()) return Failure("WARNING: NET_IPSocket: ioctl FIONBIO: %s\n");
    // Only broadcasts depend on this, so the socket is kept without it.
    if (!socket.allowBroadcast()) {
        Com_Print("WARNING: NET_IPSocket: setsockopt SO_BROADCAST: %s\n", NET_SocketErrorName());
    }

    const std::optional<SocketAddress> address = LocalAddress(host, port, AddressFamily::Ipv4);
    // The lookup has already printed the reason.
    if (!address) return {};
    if (!socket.bind(*address)) return Failure("WARNING: NET_IPSocket: bind: %s\n");
    return socket;
}

Socket NET_IP6Socket(std::string_view host, int port) {
    if (host.empty()) {
        Com_Print("Opening IP6 socket: [::]:%i\n", port);
    } else if (Contains(host, ':')) {
        // Brackets keep the host's colons apart from the port, as in `[::]:27960`.
        Com_Print("Opening IP6 socket: [%s]:%i\n", host, port);
    } else {
        Com_Print("Opening IP6 socket: %s:%i\n", host, port);
    }

    Socket socket = Socket::Udp(AddressFamily::Ipv6);
    if (!socket) return Failure("WARNING: NET_IP6Socket: socket: %s\n");
    if (!socket.makeNonBlocking()) return Failure("WARNING: NET_IP6Socket: ioctl FIONBIO: %s\n");
    // Where IPv6 sockets take IPv4 traffic too, one on the wildcard address could keep the IPv4
    // socket off the same port number.
    if (!socket.restrictToIpv6()) {
        Com_DevPrint("WARNING: NET_IP6Socket: setsockopt IPV6_V6ONLY: %s\n", NET_SocketErrorName());
    }

    const std::optional<SocketAddress> address = LocalAddress(host, port, AddressFamily::Ipv6);
    if (!address) return {};
    if (!socket.bind(*address)) return Failure("WARNING: NET_IP6Socket: bind: %s\n");
    return socket;
}
