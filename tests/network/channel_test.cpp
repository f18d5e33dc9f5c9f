// The channel and its legacy encoding, loopback and connectionless packets.
#include <map>
#include <memory>
#include <random>

#include "network/channel/legacy_encoding.h"
#include "network/message/adaptive_huffman.h"
#include "network/out_of_band.h"
#include "network_test.h"

namespace {

constexpr netAddr_t LOOPBACK{.type = ADR_LOOPBACK};
constexpr int32_t CHALLENGE = 0x40302011;

std::vector<ByteVector> TakeLoopback(netSide_t side) {
    std::vector<ByteVector> packets;
    netAddr_t from;
    for (Message msg; NET_ReadLoopback(side, from, msg);) packets.push_back(ToVector(msg.contents()));
    return packets;
}

// Both channels share one challenge, because the header checksum is built from it. Calling
// `connect` again starts both ends over at sequence 1 with the chosen header format.
class ChannelTest : public NetworkTest {
protected:
    ChannelTest() { connect(false); }

    void connect(bool legacy) {
        Netchan_InitChannel(NETSIDE_CLIENT, client, LOOPBACK, ZXPORT, CHALLENGE, legacy);
        Netchan_InitChannel(NETSIDE_SERVER, server, LOOPBACK, ZXPORT, CHALLENGE, legacy);
    }

    /// The packets that the message takes.
    static std::vector<ByteVector> send(netchan_t& channel, Bytes message) {
        // Transmit sends only the first fragment of a long message. The loop pushes out the rest
        // before the other side's queue is emptied.
        Netchan_Transmit(channel, message);
        while (channel.unsentFragments) Netchan_TransmitNextFragment(channel);
        return TakeLoopback(channel.side == NETSIDE_CLIENT ? NETSIDE_SERVER : NETSIDE_CLIENT);
    }

    /// The message that the packet completes.
    static std::optional<ByteVector> receive(netchan_t& channel, Bytes packet) {
        Message msg(packet);
        // False means a refused packet or a fragment that leaves its message unfinished. A
        // finished buffer starts with the four-byte sequence, and reading stands just behind it.
        if (!Netchan_Receive(channel, msg)) return std::nullopt;
        EXPECT_EQ(ByteReader(msg.contents()).i32(), channel.incomingSequence);
        EXPECT_EQ(msg.bitPos, msg.readCount * 8);
        return ToVector(msg.unread());
    }

    netchan_t client;
    netchan_t server;
};

TEST_F(ChannelTest, HeadersHaveTheirFourForms) {
    const ByteVector body{0xEE};
    // Sequence 1, two port bytes that only the client sends, then the checksum: challenge ^
    // sequence * challenge, which is zero for sequence 1.
    EXPECT_EQ(send(client, body)[0], (ByteVector{1, 0, 0, 0, 0x78, 0x56, 0, 0, 0, 0, 0xEE}));
    EXPECT_EQ(send(server, body)[0], (ByteVector{1, 0, 0, 0, 0, 0, 0, 0, 0xEE}));
    // For sequence 2 the checksum is 0x40302011 ^ 0x80604022 = 0xC0506033, lowest byte first.
    EXPECT_EQ(send(server, body)[0], (ByteVector{2, 0, 0, 0, 0x33, 0x60, 0x50, 0xC0, 0xEE}));
    // The top bit of the sequence marks a fragment. This second one starts at 0x0514 = 1300 and
    // holds 1 byte, so its size is 4 + 2 + 4 + 4 + 1 = 15.
    EXPECT_EQ(send(client, ByteVector(1301, 0xEE))[1],
              (ByteVector{2, 0, 0, 0x80, 0x78, 0x56, 0x33, 0x60, 0x50, 0xC0, 0x14, 0x05, 1, 0, 0xEE}));
    EXPECT_EQ(client.lastSentSize, 15);
    EXPECT_TRUE(client.isLAN);

    connect(true);
    EXPECT_EQ(send(client, body)[0], (ByteVector{1, 0, 0, 0, 0x78, 0x56, 0xEE}));
    EXPECT_EQ(send(server, body)[0], (ByteVector{1, 0, 0, 0, 0xEE}));
}

TEST_F(ChannelTest, LongMessagesEndWithAShortFragment) {
    connect(true);
    // A fragment shorter than 1300 bytes ends the message, so 1300 and 2600 need an empty last
    // one, a bare 8-byte header.
    const std::pair<int, std::vector<std::size_t>> cases[] = {
        {1299, {4 + 1299}}, {1300, {8 + 1300, 8}}, {2600, {8 + 1300, 8 + 1300, 8}}, {2601, {8 + 1300, 8 + 1300, 9}}};
    for (const auto& [length, expected] : cases) {
        std::vector<std::size_t> sizes;
        for (const ByteVector& packet : send(server, ByteVector(length))) sizes.push_back(packet.size());
        EXPECT_EQ(sizes, expected);
    }

    // The receiver keeps the four sequence bytes in front of the message, so 16381 bytes come to
    // 16385 and no longer fit. The sender takes up to 16384: twelve full fragments and one of 784.
    for (const ByteVector& packet : send(server, ByteVector(16381))) EXPECT_FALSE(receive(client, packet));
    EXPECT_EQ(TakeOutput(), "loopback:fragmentLength 16381 > msg->maxsize\n");
    EXPECT_EQ(send(server, ByteVector(16384)).size(), 13);
    EXPECT_EQ(ErrorFrom([&] { send(server, ByteVector(16385)); }), DropError("Netchan_Transmit: length = 16385"));
}

/// Loses, repeats and reorders.
void Mistreat(std::mt19937& random, std::vector<ByteVector>& packets) {
    std::vector<ByteVector> arrived;
    for (const ByteVector& packet : packets) {
        // Fate 0 loses the packet, 1 to 3 double it, and 4 swaps it with one of the last eight
        // arrivals, possibly itself.
        const uint32_t fate = random() % 40;
        arrived.insert(arrived.end(), fate == 0 ? 0 : fate < 4 ? 2 : 1, packet);
        if (fate == 4)
            std::swap(arrived.back(),
                      arrived[arrived.size() - 1 - random() % std::min<std::size_t>(arrived.size(), 8)]);
    }
    packets = arrived;
}

TEST_F(ChannelTest, WhatABadLinkDeliversIsIntactAndInOrder) {
    constexpr std::array LENGTHS{0, 1, 1299, 1300, 1301, 2599, 2600, 2601, 16379, 16380};
    std::mt19937 random(4);
    for (const bool legacy : {false, true}) {
        connect(legacy);
        for (const auto& [sender, receiver] : {std::pair(&client, &server), std::pair(&server, &client)}) {
            std::map<int32_t, ByteVector> sent;
            std::vector<ByteVector> link;
            for (std::size_t i = 0; i < 150; ++i) {
                // Sending advances the number, so the message is filed under its sequence first.
                ByteVector& message = sent[sender->outgoingSequence] = ByteVector(LENGTHS[i % LENGTHS.size()]);
                std::ranges::generate(message, [&] { return static_cast<uint8_t>(random()); });
                std::ranges::copy(send(*sender, message), std::back_inserter(link));
            }
            Mistreat(random, link);

            int32_t last = 0;
            std::map<std::size_t, int> deliveriesByLength;
            for (const ByteVector& packet : link) {
                const std::optional<ByteVector> message = receive(*receiver, packet);
                if (!message) continue;
                // Repeated and late packets must not surface, so delivered sequences strictly
                // rise. `dropped` is the gap: 7 after 4 gives 2.
                ASSERT_GT(receiver->incomingSequence, last);
                ASSERT_EQ(receiver->dropped, receiver->incomingSequence - last - 1);
                last = receiver->incomingSequence;
                ASSERT_EQ(*message, sent.at(last));
                ++deliveriesByLength[message->size()];
            }
            // This has to precede the next check, whose lookup would add a missing length to the
            // map.
            EXPECT_EQ(deliveriesByLength.size(), LENGTHS.size());
            // Each length is sent 15 times. Fewer deliveries of the longest, which takes 13
            // packets, prove that the link really lost something.
            EXPECT_LT(deliveriesByLength[16380], 15);
        }
    }
}

TEST_F(ChannelTest, ForgedAndTruncatedHeadersChangeNothing) {
    // Uses up sequence 1, whose checksum is zero whatever the challenge. Byte 6 of the next packet
    // is the first of its checksum.
    send(client, {});
    ByteVector packet = send(client, {})[0];
    packet[6] ^= 1;
    EXPECT_FALSE(receive(server, packet));

    server.legacyHeader = true;
    for (std::size_t length = 0; length < 6; ++length) EXPECT_FALSE(receive(server, std::span(packet).first(length)));
    EXPECT_EQ(server.incomingSequence, 0);
    EXPECT_EQ(server.dropped, 0);
}

TEST_F(ChannelTest, ShowdropNamesEachFault) {
    connect(true);
    Cvar_ForceSet("showdrop", "1");
    // The cases build on each other: 3 arrives with 1 and 2 missing, then repeats. The fragments
    // of 4 start at 1300 with nothing before them, claim 0xFFFF bytes, and claim 2 bytes where one
    // is present.
    const std::pair<ByteVector, std::string_view> cases[] = {
        {{3, 0, 0, 0}, "loopback:Dropped 2 packets at 3\n"},
        {{3, 0, 0, 0}, "loopback:Out of order packet 3 at 3\n"},
        {{4, 0, 0, 0x80, 0x14, 0x05, 0, 0}, "loopback:Dropped a message fragment\n"},
        {{4, 0, 0, 0x80, 0, 0, 0xFF, 0xFF}, "loopback:illegal fragment length\n"},
        {{4, 0, 0, 0x80, 0, 0, 2, 0, 'x'}, "loopback:illegal fragment length\n"},
    };
    for (const auto& [packet, line] : cases) {
        receive(client, packet);
        EXPECT_EQ(TakeOutput(), line);
    }

    // Full fragments never end a message. Twelve make 15600 bytes; the thirteenth would reach
    // 16900, beyond the buffer, and alone prints a line.
    for (uint16_t start = 0; start < MAX_MSGLEN; start += 1300) {
        ByteVector fragment{4, 0, 0, 0x80};
        ByteWriter writer(fragment);
        writer.u16(start);
        writer.u16(1300);
        writer.zeros(1300);
        EXPECT_FALSE(receive(client, fragment));
    }
    EXPECT_EQ(TakeOutput(), "loopback:illegal fragment length\n");
    EXPECT_EQ(client.incomingSequence, 3);
}

TEST_F(ChannelTest, ShowpacketsTracesBothEnds) {
    Cvar_ForceSet("showpackets", "1");
    receive(server, send(client, ByteVector(5))[0]);
    // `send` finishes before `receive` starts, so both server lines precede the client's. The
    // second fragment is just its 12-byte header.
    receive(client, send(server, ByteVector(1300))[0]);
    NET_SendOOBText(NETSIDE_CLIENT, {}, "x");
    EXPECT_EQ(TakeOutput(),
              "client send   15 : s=1 ack=0\nserver recv   15 : s=1\n"
              "server send 1312 : s=1 fragment=0,1300\nserver send   12 : s=1 fragment=1300,0\n"
              "client recv 1312 : s=1 fragment=0,1300\nsend packet    5\n");
}

TEST_F(ChannelTest, TheLegacyKeyRunsThroughTheCommand) {
    // The key starts as 0x11 ^ 1, and takes in 'A', '.' doubled, 'A' again, and so on.
    Message msg(ByteVector(9));
    // Zero bytes turn into the key itself. The first four stay plain, then 0x10 ^ 0x41 = 0x51, and
    // as '%' counts as '.', 0x51 ^ 0x5C = 0x0D.
    Legacy_EncodeServerMessage(server, msg, "A%");
    EXPECT_THAT(ToVector(msg.contents()), ElementsAre(0, 0, 0, 0, 0x51, 0x0D, 0x4C, 0x10, 0x51));

    Message request;
    // The key starts as 0x11 ^ 0x02 ^ 0x20 = 0x33, and 65 selects command 65 - 64 = 1. Encoding
    // begins at byte 12: 0x33 ^ 0x41 = 0x72, then 0x72 ^ 0x82 = 0xF0.
    for (const int32_t value : {0x02, 0x20, 65}) MSG_Write32(request, value);
    std::fill(request.data + request.curSize, request.data + 14, 0);
    request.curSize = 14;
    const auto commands = std::make_unique<ReliableCommands>();
    (*commands)[1] = "A";
    Legacy_EncodeClientMessage(client, request, *commands);
    EXPECT_THAT(ToVector(request.contents().subspan(11)), ElementsAre(0, 0x72, 0xF0));
}

TEST_F(ChannelTest, LegacyMessagesComeBackInBothDirections) {
    connect(true);
    // The decoder's text has '%' and a byte above 127 where the encoder's has dots. The key must
    // treat them alike, or the two ends would drift apart.
    const auto sent = std::make_unique<ReliableCommands>();
    const auto stored = std::make_unique<ReliableCommands>();
    (*sent)[70] = "say 100% caf\xE9";
    (*stored)[70] = "say 100. caf.";

    for (const int length : {0, 40, 3000}) {
        for (const bool toServer : {false, true}) {
            Message msg;
            if (toServer) MSG_Write32(msg, 1234);
            if (toServer) MSG_Write32(msg, 56);
            MSG_Write32(msg, 70);
            MSG_WriteBigString(msg, std::string(length, 'x'));
            const ByteVector plain = ToVector(msg.contents());
            // Encoding comes before the send because the server's key takes in the sequence about
            // to be used. With length 0 the message ends within the plain prefix and stays as it
            // was.
            if (toServer) Legacy_EncodeClientMessage(client, msg, *stored);
            if (!toServer) Legacy_EncodeServerMessage(server, msg, (*stored)[70]);
            EXPECT_EQ(ToVector(msg.contents()) == plain, length == 0);

            std::vector<ByteVector> packets = send(toServer ? client : server, msg.contents());
            // The last packet bypasses `receive`, since the decoder needs the assembled buffer and
            // its read position, not a copy of the message.
            Message last(packets.back());
            packets.pop_back();
            for (const ByteVector& packet : packets) receive(toServer ? server : client, packet);
            ASSERT_TRUE(Netchan_Receive(toServer ? server : client, last));
            if (toServer) Legacy_DecodeClientMessage(server, last, *sent);
            if (!toServer) Legacy_DecodeServerMessage(client, last, *sent);
            EXPECT_EQ(ToVector(last.unread()), plain) << length << toServer;
        }
    }
}

TEST_F(NetworkTest, LoopbackKeepsTheNewestSixteenPacketsThatFit) {
    // Seventeen packets for sixteen places push out packet 0. Had the oversized packet or the
    // bot's been queued, packet 1 would be gone too.
    for (uint8_t i = 0; i < 17; ++i) NET_SendFrom(NETSIDE_CLIENT, ByteVector{i}, LOOPBACK);
    NET_SendFrom(NETSIDE_CLIENT, ByteVector(1401), LOOPBACK);
    NET_SendFrom(NETSIDE_CLIENT, ByteVector(1), {.type = ADR_BOT});
    EXPECT_TRUE(TakeLoopback(NETSIDE_CLIENT).empty());
    const std::vector<ByteVector> packets = TakeLoopback(NETSIDE_SERVER);
    ASSERT_EQ(packets.size(), 16);
    EXPECT_EQ(packets.front(), ByteVector{1});
    EXPECT_EQ(packets.back(), ByteVector{16});
}

TEST_F(NetworkTest, LoopbackReachesTheClientFirstAndOnlyARunningServer) {
    NET_SendFrom(NETSIDE_CLIENT, AsBytes("unheard"), LOOPBACK);
    // Without a running server the packet is taken off the queue and lost, so it is absent from
    // the deliveries below.
    NET_DeliverLoopbackPackets();

    Cvar_ForceSet("sv_running", "1");
    Cvar_ForceSet("com_speeds", "3");
    NET_SendFrom(NETSIDE_CLIENT, AsBytes("up"), LOOPBACK);
    NET_SendFrom(NETSIDE_SERVER, AsBytes("down"), LOOPBACK);
    NET_DeliverLoopbackPackets();
    EXPECT_THAT(takeDeliveries(0), ElementsAre("client loopback down", "server loopback up"));
    EXPECT_THAT(TakeOutput(), testing::StartsWith("SV_PacketEvent time: "));
}

TEST_F(NetworkTest, OutOfBandTextHasNoTerminatorUnlessItWasCut) {
    const std::string marker(4, '\xFF');
    // 1395 characters go out without a zero. From 1396 on the text is cut to 1395 and the zero is
    // sent too, 1400 bytes with the marker.
    for (const std::size_t length : {0, 1395, 1396, 2000}) {
        NET_SendOOBText(NETSIDE_SERVER, LOOPBACK, "%s", std::string(length, 'x'));
        const std::string text = length <= 1395 ? std::string(length, 'x') : std::string(1395, 'x') + '\0';
        EXPECT_EQ(AsText(TakeLoopback(NETSIDE_CLIENT).at(0)), marker + text);
    }
}

TEST_F(NetworkTest, OutOfBandDataIsCompressedAfterTheCommandWord) {
    NET_SendOOBData(NETSIDE_CLIENT, LOOPBACK, AsBytes("connect A"));
    Message packet(TakeLoopback(NETSIDE_SERVER).at(0));
    EXPECT_TRUE(NET_IsOOBPacket(packet.contents()));
    // The marker and "connect " stay plain, 12 bytes in all. Then come the plain length, 1, high
    // byte first, and the coded 'A'.
    EXPECT_EQ(AsText(packet.contents().subspan(4)), std::string_view("connect \0\1\x82\0", 12));
    Huffman_DecompressMessage(packet, OOB_COMPRESSION_OFFSET);
    EXPECT_EQ(AsText(packet.contents().subspan(4)), "connect A");

    std::mt19937 random(5);
    for (const std::size_t length : {2044, 2045}) {
        ByteVector noise(length);
        std::ranges::generate(noise, [&] { return static_cast<uint8_t>(random()); });
        NET_SendOOBData(NETSIDE_CLIENT, LOOPBACK, noise);
        EXPECT_THAT(TakeOutput(), HasSubstr("do not fit a packet"));
    }
}

}  // namespace
