// The channel, which makes of unreliable datagrams an ordered stream of whole messages, some of which may be missing.
//
// A packet is, in little-endian units:
//   32  sequence, with the top bit set for a fragment
//   16  the client's port value, only from a client
//   32  checksum, unless the header is the legacy one
//   16  start and 16 length, only for a fragment
//       the message, or the fragment's part of it
#pragma once

#include <array>
#include <cstdint>

#include "network/protocol.h"
#include "network/send.h"

/// A message of this size or more goes in fragments, the last of which is shorter, if need be empty.
constexpr int NETCHAN_FRAGMENT_PAYLOAD = 1300;
constexpr uint32_t NETCHAN_FRAGMENT_FLAG = 0x80000000;

/// The longest message that can arrive: the receiver's buffer holds the sequence as well.
constexpr int NETCHAN_DELIVERABLE_MAX = MAX_MSGLEN - 4;

/// One end of a channel.
struct netchan_t {
    netSide_t side = NETSIDE_CLIENT;
    int32_t dropped = 0;  // Packets missed just before the last accepted one.
    netAddr_t remoteAddress;
    int32_t zxport = 0;  // Tells clients behind one address apart, even when a router changes their ports.

    int32_t incomingSequence = 0;  // Of the last message accepted.
    int32_t outgoingSequence = 0;  // Of the next message to send.

    int32_t fragmentSequence = 0;
    int32_t fragmentLength = 0;
    std::array<uint8_t, MAX_MSGLEN> fragmentBuffer{};

    bool unsentFragments = false;  // No new message may start while this is set.
    int32_t unsentFragmentStart = 0;
    int32_t unsentLength = 0;
    std::array<uint8_t, MAX_MSGLEN> unsentBuffer{};

    int32_t challenge = 0;
    int32_t lastSentTime = 0;  // By `Sys_ElapsedMsec`.
    int32_t lastSentSize = 0;
    bool legacyHeader = false;
    bool isLAN = false;
};

/// Registers `showpackets`, `showdrop` and `net_zxport`, whose default is the low 16 bits of `randomValue`.
void Netchan_RegisterCvars(int32_t randomValue);

void Netchan_InitChannel(netSide_t side, netchan_t& channel, const netAddr_t& address, int32_t zxport,
                         int32_t challenge, bool legacy);

/// Sends the message, or the first fragment of a long one. More than `MAX_MSGLEN` bytes are a drop error.
void Netchan_Transmit(netchan_t& channel, Bytes message);

/// To be called while `unsentFragments` is set.
void Netchan_TransmitNextFragment(netchan_t& channel);

/// Whether the checksum of a packet with this sequence word, once it has passed, shows that its sender knows the
/// challenge. Only for an even sequence does every challenge give another checksum: for an odd one the lowest bit is 0
/// and the challenge's highest bit counts for nothing, and for 1 the checksum is 0 whatever the challenge.
constexpr bool Netchan_ChecksumProvesChallenge(uint32_t sequenceWord) { return (sequenceWord & 1) == 0; }

/// Takes a received packet. When true, `msg` holds a whole message, in byte mode and read up to its body.
bool Netchan_Receive(netchan_t& channel, msg_t& msg);
