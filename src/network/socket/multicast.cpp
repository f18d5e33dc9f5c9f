/*
 * Holds the IPv6 multicast group and picks the socket that hears it: the IPv6 socket itself, or a
 * separate one when that is bound to a single host. The group is read when the sockets are opened,
 * and joined later. Leaving must come before the IPv6 socket closes and before the group is read
 * anew, because it names the group that was joined.
 */
#include "network/socket/multicast.h"

#include "core/cvar.h"
#include "core/print.h"
#include "network/socket/open.h"
#include "network/socket/resolve.h"
#include "network/socket/sockets.h"
#include "network/variables.h"

namespace {

constexpr uint8_t MULTICAST_PREFIX = 0xFF;

MulticastGroup group;
Socket separateSocket;
bool joinedOnIpv6Socket = false;

// The wildcard `::` or a multicast address will do. One such as `fe80::1` begins with 0xFE, and
// gets none of the group's datagrams.
bool HearsMulticast(const SocketAddress& bound) {
    return bound.host[0] == MULTICAST_PREFIX || bound.host == HostBytes{};
}

/// False when that spoils a separate socket. The IPv6 socket has other uses, and carries on regardless.
bool Join(const Socket& socket) {
    // Index 0 leaves the choice of interface to the system.
    if (group.interfaceIndex != 0 && !socket.sendMulticastThrough(group.interfaceIndex)) {
        Com_Print("NET_JoinMulticast6: Couldn't set scope on multicast socket: %s\n", NET_SocketErrorName());
        // The separate socket is stored before it is passed in, so this tells which of the two is
        // joining.
        if (separateSocket) return false;
    }
    if (socket.join(group)) return true;
    Com_Print("NET_JoinMulticast6: Couldn't join multicast group: %s\n", NET_SocketErrorName());
    return false;
}

}  // namespace

void NET_ConfigureMulticast6() {
    const std::string_view name = netVars.multicastAddress->string;
    if (const auto address = name.empty() ? std::nullopt : Sys_StringToSockaddr(name, AddressFamily::Ipv6)) {
        group = {address->host, static_cast<uint32_t>(netVars.multicastInterface->integer)};
        return;
    }
    Com_Print("WARNING: NET_JoinMulticast6: Incorrect multicast address given, please set cvar %s to a sane value.\n",
              netVars.multicastAddress->name);
    // Adds bit 8 to those already set: 3 becomes 11.
    Cvar_ForceSetInt(netVars.enabled->name, netVars.enabled->integer | NETF_NO_MULTICAST6);
}

const MulticastGroup& NET_MulticastGroup() { return group; }
bool NET_UsesMulticast6() { return (netVars.enabled->integer & NETF_NO_MULTICAST6) == 0; }
const Socket& NET_SeparateMulticastSocket() { return separateSocket; }

void NET_JoinMulticast6() {
    const Socket& ipv6Socket = NET_SocketOf(AddressFamily::Ipv6);
    if (!ipv6Socket || separateSocket || joinedOnIpv6Socket || !NET_UsesMulticast6()) return;

    if (const SocketAddress bound = ipv6Socket.localAddress(); !HearsMulticast(bound)) {
        // Shares the IPv6 socket's port, since datagrams to the group are addressed to a port as
        // well.
        separateSocket = NET_IP6Socket(netVars.multicastAddress->string, bound.port);
    }
    if (!separateSocket) {
        joinedOnIpv6Socket = Join(ipv6Socket);
    } else if (!Join(separateSocket)) {
        separateSocket = {};
    }
}

void NET_LeaveMulticast6() {
    if (joinedOnIpv6Socket) NET_SocketOf(AddressFamily::Ipv6).leave(group);
    joinedOnIpv6Socket = false;
    separateSocket = {};
}
