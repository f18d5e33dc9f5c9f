/*
 * Hands incoming packets to the server's or the client's hook. A datagram goes to one of them,
 * depending on whether this process runs a server or is dedicated, while the loopback queues are
 * emptied for both sides, the client's first.
 */
#include "network/dispatch.h"

#include <array>

#include "core/engine_state.h"
#include "core/print.h"
#include "network/protocol.h"
#include "network/send.h"
#include "platform/system.h"

namespace {

constexpr int SPEEDS_OF_PACKETS = 3;

template <typename Handler>
void DrainLoopback(netSide_t side, Handler handle) {
    std::array<uint8_t, MAX_MSGLEN> buffer;
    while (true) {
        netAddr_t from;
        msg_t message;
        // Set up anew for each packet, since the handler may have moved the position or changed
        // the mode. All packets share one buffer, so a handler must not keep pointers into it.
        MSG_InitBitMode(message, buffer);
        if (!NET_ReadLoopback(side, from, message)) return;
        handle(from, message);
    }
}

}  // namespace

void Com_RunServerPacket(const netAddr_t& from, msg_t& message) {
    // Decided once, so that a change of the variable inside the hook cannot print a time without a
    // start.
    const bool timed = comVars.speeds && comVars.speeds->integer == SPEEDS_OF_PACKETS;
    const int32_t start = timed ? Sys_ElapsedMsec() : 0;
    networkHooks.serverPacket(from, message);
    if (timed) Com_Print("SV_PacketEvent time: %i\n", WrappingSub(Sys_ElapsedMsec(), start));
}

void NET_DeliverDatagram(const netAddr_t& from, msg_t& message) {
    if (IsEnabled(comVars.svRunning) || IsEnabled(comVars.dedicated)) {
        Com_RunServerPacket(from, message);
    } else {
        networkHooks.clientPacket(from, message);
    }
}

void NET_DeliverLoopbackPackets() {
    DrainLoopback(NETSIDE_CLIENT, networkHooks.clientPacket);
    DrainLoopback(NETSIDE_SERVER, [](const netAddr_t& from, msg_t& message) {
        // Without a running server the packets are still read, and thereby dropped.
        if (IsEnabled(comVars.svRunning)) Com_RunServerPacket(from, message);
    });
}
