// The way out for every packet: into the other side's loopback ring, or to a socket, at once or after a simulated
// delay.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "network/address.h"
#include "network/message/message.h"
#include "platform/system.h"

enum netSide_t : int32_t { NETSIDE_CLIENT, NETSIDE_SERVER };

/// The largest packet that a channel builds, and the most that travels over loopback.
constexpr int NETCHAN_PACKET_MAX = 1400;

/// Packets for a bot or for no address go nowhere.
void NET_SendFrom(netSide_t side, Bytes packet, const netAddr_t& to);

/// Takes the oldest packet that waits for `side`; false when there is none. Only the newest 16 are kept.
bool NET_ReadLoopback(netSide_t side, netAddr_t& from, msg_t& message);

/// Holds a copy for `delayMsec`, at most 999, of game time.
void NET_QueueDelayedPacket(Bytes packet, const netAddr_t& to, int delayMsec);

/// Sends the held packets that are due, in the order queued. Called once a frame.
void NET_FlushDelayedPackets(int32_t now = Sys_ElapsedMsec());

/// Forgets the waiting packets of both kinds without freeing any, for a start on fresh zones.
void NET_InitPacketQueues();
