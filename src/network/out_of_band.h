// Connectionless packets: four 0xFF bytes where a channel's packet has its sequence, then a command.
#pragma once

#include <string_view>

#include "base/format.h"
#include "network/send.h"

constexpr int32_t OOB_MARKER = -1;

/// `NET_SendOOBData` leaves the marker and a command word, such as "connect ", readable before this offset.
constexpr int OOB_COMPRESSION_OFFSET = 12;

/// The most that `NET_SendOOBData` sends.
constexpr int OOB_DATA_PACKET_MAX = 2048;

inline bool NET_IsOOBPacket(Bytes packet) { return ByteReader(packet).i32() == OOB_MARKER; }

/// The worker of the template below.
void NET_vSendOOBText(netSide_t side, const netAddr_t& to, const FormatRequest& request);

/// Sends the text without its terminator. One of more than 1395 characters is cut there, and ends in a NUL.
template <typename... Args>
void NET_SendOOBText(netSide_t side, const netAddr_t& to, FormatString<Args...> format, const Args&... args) {
    NET_vSendOOBText(side, to, {format.text, {FormatArg(args)...}});
}

/// Sends the data compressed. What does not fit a packet is reported and not sent.
void NET_SendOOBData(netSide_t side, const netAddr_t& to, Bytes data);
