/*
 * Sends messages as numbered packets and puts received ones together again. A long message is
 * copied into the channel and leaves one fragment per call, all under one sequence number, which
 * moves on only after the last. On arrival a packet passes the header check, the sequence check
 * and, for a fragment, collection and reassembly; `incomingSequence` rises only once a whole
 * message is there. The two halves share the header layout and the rule that a fragment shorter
 * than the full payload ends its message.
 */
#include "network/channel/channel.h"

#include <optional>

#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "network/local_addresses.h"
#include "network/variables.h"

namespace {

// A header in its decoded form: the sequence is without the fragment flag, and the last two fields
// count only when `isFragment` is set.
struct PacketHeader {
    int32_t sequence = 0;
    bool isFragment = false;
    int16_t fragmentStart = 0;
    int16_t fragmentLength = 0;
};

const char* SideName(const netchan_t& channel) { return channel.side == NETSIDE_CLIENT ? "client" : "server"; }

bool ShowsPackets() { return IsEnabled(netVars.showPackets); }
bool ShowsDrops() { return IsEnabled(netVars.showDrop) || ShowsPackets(); }

/// Only a sender who knows the challenge can make it, which keeps out packets with a forged address.
int32_t Checksum(const netchan_t& channel, int32_t sequence) {
    // Challenge 5 and sequence 2 give 5 ^ 10 = 15. The product wraps, so both ends agree on the
    // low 32 bits however far the sequence has run.
    return channel.challenge ^ WrappingMul(channel.challenge, sequence);
}

// `ReadHeader` must take the fields in this same order. A client's fragment has 4 + 2 + 4 + 4 = 14
// header bytes, a server's unfragmented packet 8; the legacy form saves 4 in each case.
void WriteHeader(ByteWriter& packet, const netchan_t& channel, const PacketHeader& header) {
    packet.u32(static_cast<uint32_t>(header.sequence) | (header.isFragment ? NETCHAN_FRAGMENT_FLAG : 0));
    if (channel.side == NETSIDE_CLIENT) packet.u16(static_cast<uint16_t>(netVars.zxport->integer));
    // Computed from the sequence without its fragment flag, which the reader also strips before it
    // compares.
    if (!channel.legacyHeader) packet.i32(Checksum(channel, header.sequence));
    if (header.isFragment) {
        packet.i16(header.fragmentStart);
        packet.i16(header.fragmentLength);
    }
}

/// None when the header is cut short or its checksum is wrong.
std::optional<PacketHeader> ReadHeader(ByteReader& packet, const netchan_t& channel) {
    const uint32_t word = packet.u32();
    PacketHeader header{static_cast<int32_t>(word & ~NETCHAN_FRAGMENT_FLAG), (word & NETCHAN_FRAGMENT_FLAG) != 0};
    if (channel.side == NETSIDE_SERVER) packet.skip(sizeof(uint16_t));  // The port value has found this channel.
    if (!channel.legacyHeader && packet.i32() != Checksum(channel, header.sequence)) return std::nullopt;
    if (header.isFragment) {
        header.fragmentStart = packet.i16();
        header.fragmentLength = packet.i16();
    }
    // One test covers all the reads above, since no field leaves this function before it.
    if (packet.overran()) return std::nullopt;
    return header;
}

// Leaves the sequence number alone; the callers advance it, because several fragments share one.
// The recorded size includes the header.
void SendPacket(netchan_t& channel, const PacketHeader& header, Bytes payload) {
    std::array<uint8_t, NETCHAN_PACKET_MAX> buffer;
    ByteWriter packet(buffer);
    WriteHeader(packet, channel, header);
    packet.bytes(payload);
    NET_SendFrom(channel.side, packet.written(), channel.remoteAddress);
    channel.lastSentTime = Sys_ElapsedMsec();
    channel.lastSentSize = static_cast<int32_t>(packet.size());

    if (!ShowsPackets()) return;
    if (header.isFragment) {
        Com_Print("%s send %4i : s=%i fragment=%i,%i\n", SideName(channel), packet.size(), header.sequence,
                  header.fragmentStart, header.fragmentLength);
    } else {
        Com_Print("%s send %4i : s=%i ack=%i\n", SideName(channel), packet.size(), header.sequence,
                  channel.incomingSequence);
    }
}

void ShowReceived(const netchan_t& channel, const PacketHeader& header, int size) {
    if (header.isFragment) {
        Com_Print("%s recv %4i : s=%i fragment=%i,%i\n", SideName(channel), size, header.sequence, header.fragmentStart,
                  header.fragmentLength);
    } else {
        Com_Print("%s recv %4i : s=%i\n", SideName(channel), size, header.sequence);
    }
}

/// The format's first argument is the peer's address.
template <typename... Args>
void ShowDrop(const netchan_t& channel, FormatString<AddressText, Args...> format, const Args&... args) {
    if (ShowsDrops()) Com_Print(format, NET_AddressToText(channel.remoteAddress), args...);
}

/// False for a stale or repeated packet. Otherwise counts those that it has overtaken.
bool AcceptSequence(netchan_t& channel, int32_t sequence) {
    // Fragments of one message all carry the same sequence and still pass here, because
    // `incomingSequence` does not move until the message is whole.
    if (sequence <= channel.incomingSequence) {
        ShowDrop(channel, "%s:Out of order packet %i at %i\n", sequence, channel.incomingSequence);
        return false;
    }
    // After 5, a packet numbered 8 gives 8 - 6 = 2, for the missing 6 and 7.
    channel.dropped = sequence - (channel.incomingSequence + 1);
    if (channel.dropped > 0) ShowDrop(channel, "%s:Dropped %i packets at %i\n", channel.dropped, sequence);
    return true;
}

/// True when the fragment was the last of its message, and none is missing.
bool CollectFragment(netchan_t& channel, const PacketHeader& header, ByteReader& packet) {
    // A fragment of a newer message discards whatever was collected of an unfinished one.
    if (header.sequence != channel.fragmentSequence) {
        channel.fragmentSequence = header.sequence;
        channel.fragmentLength = 0;
    }
    // Fragments are taken strictly in order, each starting where the collected bytes end. One that
    // arrives early or twice is refused, but the collected part stays, so the expected fragment
    // can still continue it.
    if (header.fragmentStart != channel.fragmentLength) {
        ShowDrop(channel, "%s:Dropped a message fragment\n");
        return false;
    }
    const Bytes fragment = packet.bytes(header.fragmentLength);
    // Must come before the copy, as it keeps the write inside `fragmentBuffer`.
    if (packet.overran() || channel.fragmentLength + header.fragmentLength > MAX_MSGLEN) {
        ShowDrop(channel, "%s:illegal fragment length\n");
        return false;
    }
    std::ranges::copy(fragment, channel.fragmentBuffer.begin() + channel.fragmentLength);
    channel.fragmentLength += header.fragmentLength;
    // A full fragment promises another one, even if that turns out empty.
    return header.fragmentLength != NETCHAN_FRAGMENT_PAYLOAD;
}

/// Rewrites `msg` as the sequence followed by the collected message; false when those do not fit.
bool Reassemble(netchan_t& channel, msg_t& msg) {
    // This overwrites the packet that was just read, which is possible because `CollectFragment`
    // has already copied its payload into the channel.
    ByteWriter whole(msg.buffer());
    // Gives the result the same leading sequence that an unfragmented packet has;
    // `Legacy_DecodeServerMessage` reads it from there.
    whole.i32(channel.fragmentSequence);
    whole.bytes(std::span(channel.fragmentBuffer).first(channel.fragmentLength));
    if (whole.overran()) {
        Com_Print("%s:fragmentLength %i > msg->maxsize\n", NET_AddressToText(channel.remoteAddress),
                  channel.fragmentLength);
        return false;
    }
    msg.curSize = static_cast<int32_t>(whole.size());
    MSG_StartReadingBytes(msg, sizeof(channel.fragmentSequence));
    channel.fragmentLength = 0;
    return true;
}

}  // namespace

void Netchan_RegisterCvars(int32_t randomValue) {
    netVars.showPackets = Cvar_Get("showpackets", "0", CVAR_TRANSIENT);
    netVars.showDrop = Cvar_Get("showdrop", "0", CVAR_TRANSIENT);
    // The mask keeps the value within the header's 16 bits, and its longest text, "65535", fits
    // the 8 characters. A client channel reads this variable for each header, so registration must
    // come before its first packet.
    netVars.zxport = Cvar_Get("net_zxport", Formatted<8>("%i", randomValue & 0xFFFF), CVAR_WRITE_PROTECT);
}

void Netchan_InitChannel(netSide_t side, netchan_t& channel, const netAddr_t& address, int32_t zxport,
                         int32_t challenge, bool legacy) {
    // Fields not named here return to their defaults, which drops any half-sent or half-collected
    // message. Sending starts at 1 because the peer's `incomingSequence` starts at 0 and only a
    // higher number is accepted.
    channel = {.side = side,
               .remoteAddress = address,
               .zxport = zxport,
               .outgoingSequence = 1,
               .challenge = challenge,
               .legacyHeader = legacy,
               .isLAN = NET_AddressIsLocalNetwork(address)};
}

void Netchan_Transmit(netchan_t& channel, Bytes message) {
    if (message.size() > MAX_MSGLEN) Com_RaiseError(ERR_DROP, "Netchan_Transmit: length = %i", message.size());
    channel.unsentFragmentStart = 0;

    if (message.size() >= NETCHAN_FRAGMENT_PAYLOAD) {
        // The copy is needed because later calls send the remaining fragments, when the caller's
        // bytes may be gone. It also overwrites any message still being sent.
        std::ranges::copy(message, channel.unsentBuffer.begin());
        channel.unsentLength = static_cast<int32_t>(message.size());
        channel.unsentFragments = true;
        Netchan_TransmitNextFragment(channel);
    } else {
        SendPacket(channel, {channel.outgoingSequence}, message);
        channel.outgoingSequence = WrappingAdd(channel.outgoingSequence, 1);
    }
}

void Netchan_TransmitNextFragment(netchan_t& channel) {
    const auto start = static_cast<int16_t>(channel.unsentFragmentStart);
    const auto length = static_cast<int16_t>(std::min(channel.unsentLength - start, NETCHAN_FRAGMENT_PAYLOAD));
    SendPacket(channel, {channel.outgoingSequence, true, start, length},
               std::span(channel.unsentBuffer).subspan(start, length));

    channel.unsentFragmentStart += length;
    // 2000 bytes leave as 1300 and 700; 2600 leave as 1300, 1300 and 0. Without the empty fragment
    // the receiver would go on waiting, and the sequence would not advance.
    if (length < NETCHAN_FRAGMENT_PAYLOAD) {
        channel.outgoingSequence = WrappingAdd(channel.outgoingSequence, 1);
        channel.unsentFragments = false;
    }
}

bool Netchan_Receive(netchan_t& channel, msg_t& msg) {
    ByteReader packet(msg.contents());
    const std::optional<PacketHeader> header = ReadHeader(packet, channel);
    if (!header) return false;
    // Places an unfragmented message at its body. For a fragment, `Reassemble` sets the position
    // anew.
    MSG_StartReadingBytes(msg, static_cast<int>(packet.position()));
    if (ShowsPackets()) ShowReceived(channel, *header, msg.curSize);

    if (!AcceptSequence(channel, header->sequence)) return false;
    // False is also the normal result for a fragment that does not yet complete its message, so it
    // need not mean a bad packet.
    if (header->isFragment && !(CollectFragment(channel, *header, packet) && Reassemble(channel, msg))) return false;
    channel.incomingSequence = header->sequence;
    return true;
}
