// Sending datagrams, and waiting for those that arrive.
#include <array>
#include <random>

#include "core/error.h"
#include "network/dispatch.h"
#include "network/protocol.h"
#include "network/socket/multicast.h"
#include "network/socket/resolve.h"
#include "network/socket/sockets.h"
#include "network/socket/socks.h"
#include "network/variables.h"
#include "platform/system.h"

namespace {

/// A flood never lets the sockets run empty, so reading stops for the frame's sake once it has passed both of these.
constexpr int FLOOD_DATAGRAMS = 128;
constexpr int32_t FLOOD_MSEC = 4;

void ReportSendFailure(std::string_view errorName) { Com_Print("Sys_SendPacket: %s\n", errorName); }

void SendDatagram(const Socket& socket, Bytes datagram, const SocketAddress& to, bool isBroadcast) {
    if (socket.sendTo(datagram, to)) return;
    const SocketError error = Sys_LastSocketError();
    // Some kinds of link have no broadcast.
    if (error == SocketError::WouldBlock || (isBroadcast && error == SocketError::AddressNotAvailable)) return;
    ReportSendFailure(NET_SocketErrorName());
}

void SendThroughRelay(const Socket& socket, Bytes packet, const SocketAddress& to) {
    std::array<uint8_t, SOCKS_HEADER_BYTES + SOCKS_PAYLOAD_MAX> buffer;
    ByteWriter datagram(buffer);
    NET_WriteSocksHeader(datagram, to);
    datagram.bytes(packet);
    if (datagram.overran()) return ReportSendFailure("WSAEMSGSIZE");
    SendDatagram(socket, datagram.written(), *NET_SocksRelay(), false);
}

/// From the first ready socket that still has one. A packet's handler may have closed any of them meanwhile.
std::optional<Datagram> ReceiveDatagram(std::span<const SocketWatch> watches, MutableBytes buffer) {
    for (const SocketWatch& watch : watches) {
        if (!watch.ready || !*watch.socket) continue;
        if (const std::optional<Datagram> datagram = watch.socket->receiveFrom(buffer)) return datagram;
        // A reset only tells that some earlier packet found no listener.
        const SocketError error = Sys_LastSocketError();
        if (error != SocketError::WouldBlock && error != SocketError::ConnectionReset) {
            Com_Print("NET_GetPacket: %s\n", NET_SocketErrorName());
        }
    }
    return std::nullopt;
}

/// Leaves the payload alone in the message, and returns who sent it to the relay.
std::optional<SocketAddress> UnwrapRelayed(msg_t& message) {
    ByteReader datagram(message.contents());
    const std::optional<SocketAddress> sender = NET_ReadSocksHeader(datagram);
    if (sender) {
        std::ranges::copy(datagram.rest(), message.data);
        message.curSize -= SOCKS_HEADER_BYTES;
    }
    return sender;
}

bool SimulatesLoss() {
    constexpr uint32_t RANDOM_MAX = 32767;
    static std::minstd_rand random;
    const double percent = netVars.dropSim->value;
    return percent > 0 && percent <= 100 &&
           random() % (RANDOM_MAX + 1) < static_cast<uint32_t>(percent * RANDOM_MAX / 100);
}

/// Delivers datagrams until the sockets have no more, until one is malformed, or until they are a flood.
void NET_GetPacket(std::span<const SocketWatch> watches) {
    std::array<uint8_t, MAX_MSGLEN> buffer;
    const int32_t start = Sys_ElapsedMsec();
    for (int count = 0; count < FLOOD_DATAGRAMS || WrappingSub(Sys_ElapsedMsec(), start) < FLOOD_MSEC; ++count) {
        const std::optional<Datagram> datagram = ReceiveDatagram(watches, buffer);
        if (!datagram) return;
        msg_t message;
        MSG_InitBitMode(message, buffer);
        message.curSize = static_cast<int32_t>(datagram->length);

        const std::optional<SocketAddress> sender =
            datagram->from == NET_SocksRelay() ? UnwrapRelayed(message) : datagram->from;
        if (!sender) return;
        const netAddr_t from = NET_SockaddrToAddress(*sender);
        if (datagram->length == buffer.size()) {
            Com_Print("Oversize packet from %s\n", NET_AddressToText(from));
            return;
        }
        if (!SimulatesLoss()) NET_DeliverDatagram(from, message);
    }
}

}  // namespace

void Sys_SendPacket(Bytes packet, const netAddr_t& to) {
    const SocketAddress destination = NET_AddressToSockaddr(to);
    if (destination.family == AddressFamily::None) {
        Com_RaiseError(ERR_FATAL, "Sys_SendPacket: bad address type %i", to.type);
    }
    const Socket& socket = NET_SocketOf(destination.family);
    if (!socket || (to.type == ADR_MULTICAST6 && !NET_UsesMulticast6())) return;

    if (to.type == ADR_IPV4 && NET_SocksRelay()) {
        SendThroughRelay(socket, packet, destination);
    } else {
        SendDatagram(socket, packet, destination, to.type == ADR_BROADCAST);
    }
}

bool NET_WaitForPackets(int microseconds) {
    microseconds = std::max(microseconds, 0);
    const Socket& ipv4 = NET_SocketOf(AddressFamily::Ipv4);
    const Socket& ipv6 = NET_SocketOf(AddressFamily::Ipv6);
    if (!ipv4 && !ipv6) {
        Sys_SleepMsec(microseconds / 1000);
        return true;
    }

    std::array<SocketWatch, 3> watches{{{&ipv4}, {&ipv6}, {&NET_SeparateMulticastSocket()}}};
    if (!Sys_WaitForSockets(watches, microseconds)) {
        Com_Print("^3Warning: select() syscall failed: %s\n", NET_SocketErrorName());
    }
    if (std::ranges::none_of(watches, &SocketWatch::ready)) return true;
    NET_GetPacket(watches);
    return false;
}
