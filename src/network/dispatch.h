// Handing received packets up to the server and the client.
#pragma once

#include "base/function.h"
#include "network/address.h"
#include "network/message/message.h"

/// Each message is in bit mode, unread, over a buffer of `MAX_MSGLEN` bytes that the handler may rewrite.
struct NetworkHooks {
    Hook<void(const netAddr_t& from, msg_t& message)> serverPacket;
    Hook<void(const netAddr_t& from, msg_t& message)> clientPacket;
    /// Replaces the sockets for what is sent without delay; tests capture packets to made-up addresses with it.
    Hook<void(Bytes packet, const netAddr_t& to)> sendDatagram;
};
inline NetworkHooks networkHooks;

/// Hands a packet to the server, and reports how long that took when `com_speeds` is 3.
void Com_RunServerPacket(const netAddr_t& from, msg_t& message);

/// Hands a datagram to the server when this process is one, otherwise to the client.
void NET_DeliverDatagram(const netAddr_t& from, msg_t& message);

/// Empties both loopback rings, the client's first. Packets for a server that is not running are dropped.
void NET_DeliverLoopbackPackets();
