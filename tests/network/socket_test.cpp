// Addresses, and real datagrams on this machine's loopback interface.
#include "base/text.h"
#include "core/zone.h"
#include "native_sockets.h"
#include "network/address_hash.h"
#include "network/local_addresses.h"
#include "network/socket/multicast.h"
#include "network_test.h"
#include "support/fake_clock.h"

namespace {

using AddressTest = NetworkTest;
using SocketTest = NetworkTest;
using testing::Not;

TEST_F(AddressTest, TextsParseAndPrint) {
    struct Case {
        const char* text;
        AddressParseResult result;
        const char* host;
        const char* withPort;
    };
    // A mapped address is an IPv4 host whichever way its tail is written: in a00:1 the groups 0a00
    // and 0001 are the bytes 10, 0, 0 and 1. The prefix must match exactly, so ::ffff:0: and
    // ::1:ffff: stay IPv6. Localhost counts as having a port, and prints without one.
    const Case cases[] = {
        {"localhost", ADDRESS_WITH_PORT, "loopback", "loopback"},
        {"10.0.0.1", ADDRESS_WITH_DEFAULT_PORT, "10.0.0.1", "10.0.0.1:27960"},
        {"10.0.0.1:60000", ADDRESS_WITH_PORT, "10.0.0.1", "10.0.0.1:60000"},
        {"10.0.0.1:65535", ADDRESS_WITH_PORT, "10.0.0.1", "10.0.0.1:65535"},
        {"10.0.0.1:00080", ADDRESS_WITH_PORT, "10.0.0.1", "10.0.0.1:80"},
        {"10.0.0.1:0", ADDRESS_WITH_PORT, "10.0.0.1", "10.0.0.1:0"},
        {"[::1]:28000", ADDRESS_WITH_PORT, "::1", "[::1]:28000"},
        {"[::1]:65535", ADDRESS_WITH_PORT, "::1", "[::1]:65535"},
        {"[::1]", ADDRESS_WITH_DEFAULT_PORT, "::1", "[::1]:27960"},
        {"2001:DB8:0:0:0:0:0:80", ADDRESS_WITH_DEFAULT_PORT, "2001:db8::80", "[2001:db8::80]:27960"},
        {"[::ffff:127.0.0.1]:28000", ADDRESS_WITH_PORT, "127.0.0.1", "127.0.0.1:28000"},  // An IPv4 host.
        {"::FFFF:10.0.0.1", ADDRESS_WITH_DEFAULT_PORT, "10.0.0.1", "10.0.0.1:27960"},
        {"[::ffff:a00:1]", ADDRESS_WITH_DEFAULT_PORT, "10.0.0.1", "10.0.0.1:27960"},
        {"[::ffff:0:10.0.0.1]", ADDRESS_WITH_DEFAULT_PORT, "::ffff:0:a00:1", "[::ffff:0:a00:1]:27960"},  // IPv6 hosts.
        {"[::1:ffff:10.0.0.1]", ADDRESS_WITH_DEFAULT_PORT, "::1:ffff:a00:1", "[::1:ffff:a00:1]:27960"},
        {"[64:ff9b::10.0.0.1]", ADDRESS_WITH_DEFAULT_PORT, "64:ff9b::a00:1", "[64:ff9b::a00:1]:27960"},
    };
    for (const Case& c : cases) {
        netAddr_t address;
        EXPECT_EQ(NET_ParseAddress(c.text, address, ADR_NONE), c.result) << c.text;
        EXPECT_EQ(NET_AddressToText(address).view(), c.host);
        EXPECT_EQ(NET_AddressToTextWithPort(address).view(), c.withPort);
    }
    const auto expectRefused = [](const char* text) {
        // Starting from a valid address shows that a refusal resets the type, and doesn't just
        // leave the old address in place.
        netAddr_t address = Address("10.0.0.1");
        EXPECT_EQ(NET_ParseAddress(text, address, ADR_NONE), ADDRESS_INVALID) << text;
        EXPECT_EQ(address.type, ADR_NONE) << text;
    };
    // Read the old way, each of these went to another port than it names, or to one that it does not name at all.
    for (const char* text : {"127.0.0.1:106536", "127.0.0.1:99999", "127.0.0.1:65536", "127.0.0.1:41000x",
                             "127.0.0.1:+80", "127.0.0.1:-1", "127.0.0.1: 80", "127.0.0.1:80 ", "127.0.0.1:0x50",
                             "127.0.0.1:", "[::1]:", "[::1]:99999", "[::1]:1e3", "no..such:99999"}) {
        // Kept in sixteen bits, 106536 would become 41000 and 65536 would become 0. The last text
        // has a bad host as well as a bad port. The port has to be refused first, or the resolver
        // would print its complaint about the host.
        expectRefused(text);
    }
    // And these to the default port of the host in brackets, whatever followed them, or when they were never closed.
    for (const char* text : {"[::1]28000", "[::1]junk:42503", "[::1]x", "[::1", "[::1:80", "[]x"}) expectRefused(text);
    EXPECT_EQ(TakeOutput(), "");  // Nobody was asked about the hosts.
    EXPECT_EQ(NET_AddressToTextWithPort({.type = ADR_BOT}).view(), "bot");
    // These types have no text form, and give an empty text with or without the port.
    for (const netAddrType type : {ADR_NONE, ADR_BROADCAST, ADR_MULTICAST6}) {
        EXPECT_EQ(NET_AddressToText({.type = type}).view(), "");
        EXPECT_EQ(NET_AddressToTextWithPort({.type = type}).view(), "");
    }
}

TEST_F(AddressTest, FailuresToResolveAreExplained) {
    // No name server is asked about a malformed name.
    netAddr_t address = Address("10.0.0.1");
    // This time the port is good, so the host does reach the resolver, which refuses the empty
    // label between the two dots.
    EXPECT_EQ(NET_ParseAddress("no..such:1", address, ADR_NONE), ADDRESS_INVALID);
    EXPECT_EQ(address.type, ADR_NONE);
    EXPECT_EQ(TakeOutput(), "Sys_StringToSockaddr: Error resolving no..such: Unknown host.\n");

    // With 1, only IPv4 is enabled. The text ::1 still resolves, but to a family that isn't
    // wanted, and so the complaint differs from the one above.
    Cvar_ForceSet("net_enabled", "1");
    EXPECT_EQ(NET_ParseAddress("::1", address, ADR_NONE), ADDRESS_INVALID);
    EXPECT_EQ(TakeOutput(), "Sys_StringToSockaddr: Error resolving ::1: No address of required type found.\n");
    // A family named by the caller overrides net_enabled, which still allows IPv4 alone here.
    EXPECT_TRUE(NET_ResolveAddress("::1", address, ADR_IPV6));
    EXPECT_FALSE(NET_ResolveAddress("::1", address, ADR_IPV4));
}

TEST_F(AddressTest, TheEnabledBitsChooseTheFamily) {
    // The port numbers mark the entries: 6 for the IPv6 one and 4 for the first IPv4 one. Getting
    // 4 and not 0 shows that the earlier of two IPv4 addresses wins.
    const SocketAddress found[] = {{AddressFamily::Ipv6, {}, 6}, {AddressFamily::Ipv4, {}, 4}, {AddressFamily::Ipv4}};
    // Bit 1 enables IPv4, bit 2 enables IPv6, and bit 4 prefers IPv6 where both are enabled. So 3
    // gives IPv4 and 7 gives IPv6, though IPv6 comes first in the list both times. Bit 4 enables
    // nothing by itself: 4 finds no address, and 5 finds the IPv4 one.
    const int expectedByBits[] = {0, 4, 6, 4, 0, 4, 6, 6};
    for (int bits = 0; bits < 8; ++bits) {
        EXPECT_EQ(NET_ChooseAddress(found, AddressFamily::None, bits).value_or(SocketAddress{}).port,
                  expectedByBits[bits]);
    }
    // A preference isn't a demand: when the preferred family has no address, the other enabled one
    // is taken. Here 7 prefers IPv6 and settles for IPv4, and below 3 does the reverse.
    EXPECT_EQ(NET_ChooseAddress(std::span(found).subspan(1), AddressFamily::None, 7), found[1]);
    EXPECT_EQ(NET_ChooseAddress(std::span(found).first(1), AddressFamily::None, 3), found[0]);
}

TEST_F(AddressTest, PrefixesAndPortsCompare) {
    // Each number is the exact length of the prefix the two share, so one bit more must tell them
    // apart. Last bytes 3 and 200 differ in their top bit, which leaves 24. The bytes 80 and c0
    // share one bit after the eight of fe, which makes 9. Lengths that aren't multiples of eight
    // test the comparison inside a byte.
    const std::tuple<const char*, const char*, uint32_t> sharedBits[] = {
        {"10.1.2.3", "10.1.2.200", 24}, {"10.1.2.2", "10.1.2.3", 31}, {"1.0.0.0", "129.0.0.0", 0},
        {"fe80::", "fec0::", 9},        {"::2", "::3", 127},
    };
    for (const auto& [a, b, bits] : sharedBits) {
        EXPECT_TRUE(NET_CompareBaseAdrMask(Address(a), Address(b), bits)) << a;
        EXPECT_FALSE(NET_CompareBaseAdrMask(Address(a), Address(b), bits + 1)) << a;
        EXPECT_FALSE(NET_CompareBaseAdr(Address(a), Address(b))) << a;
    }
    EXPECT_TRUE(NET_CompareAdrAndPort(Address("[::ffff:10.1.2.3]:5"), Address("10.1.2.3:5")));
    EXPECT_TRUE(NET_CompareBaseAdrMask(Address("::ffff:10.1.2.3"), Address("10.1.2.200"), 24));
    EXPECT_FALSE(NET_CompareBaseAdr(Address("::ffff:0:10.1.2.3"), Address("10.1.2.3")));
    EXPECT_TRUE(NET_CompareBaseAdr(Address("[::1]:1"), Address("[::1]:2")));
    EXPECT_FALSE(NET_CompareAdrAndPort(Address("[::1]:1"), Address("[::1]:2")));
    EXPECT_TRUE(NET_CompareAdrAndPort(Address("1.2.3.4:5"), Address("1.2.3.4:5")));
    // Loopback addresses are equal whatever their ports.
    EXPECT_TRUE(NET_CompareAdrAndPort(Address("localhost"), {.type = ADR_LOOPBACK, .port = 1}));
    // Even a prefix of no bits doesn't make hosts of different families equal.
    EXPECT_FALSE(NET_CompareBaseAdrMask(Address("0.0.0.0"), Address("::"), 0));
    EXPECT_EQ(TakeOutput(), "");
    // A type that can't be compared is unequal even to itself, and is reported. The output was
    // checked just before, so the message can come only from this call.
    EXPECT_FALSE(NET_CompareBaseAdr({.type = ADR_BOT}, {.type = ADR_BOT}));
    EXPECT_EQ(TakeOutput(), "NET_CompareBaseAdrMask: bad address type\n");
}

TEST_F(AddressTest, PrivateRangesAndOwnNetworksAreLocal) {
    NET_ScanLocalAddresses();
    EXPECT_THAT(TakeOutput(), testing::StartsWith("Hostname: "));
    // Neither host is in a private range, so what matches below does so through the recorded
    // masks: the first 24 bits here, and the first 32 of the IPv6 address.
    NET_RecordLocalAddress(Address("198.51.100.7"), Address("255.255.255.0"));
    NET_RecordLocalAddress(Address("2001:db8::1"), Address("ffff:ffff::"));
    NET_PrintLocalAddresses();
    EXPECT_THAT(TakeOutput(), testing::EndsWith("IP: 198.51.100.7\nIP6: 2001:db8::1\n"));

    for (const char* text : {"localhost", "10.255.0.1", "172.16.0.0", "172.31.255.1", "192.168.0.1", "127.9.9.9",
                             "febf::1", "fdff::1", "198.51.100.200", "2001:db8:5::"}) {
        EXPECT_TRUE(NET_AddressIsLocalNetwork(Address(text))) << text;
    }
    // Most of these lie just outside a range. Two would match if the families were mixed up: 252
    // is the byte fc, which begins a private IPv6 range, and a00:: begins with the byte 10, as a
    // private IPv4 host does.
    for (const char* text : {"11.0.0.1", "172.15.255.1", "172.32.0.1", "192.169.0.1", "252.0.0.1", "fec0::1",
                             "a00::", "198.51.101.7", "2001:db9::"}) {
        EXPECT_FALSE(NET_AddressIsLocalNetwork(Address(text))) << text;
    }

    // The list holds 32 addresses. At least two are in it already, so some of these 32 find no
    // room and must be dropped without harm to the rest.
    for (int i = 0; i < 32; ++i) NET_RecordLocalAddress(Address("10.0.0.1"), Address("255.0.0.0"));
    NET_PrintLocalAddresses();
    EXPECT_EQ(std::ranges::count(TakeOutput(), '\n'), 32);
    // A new scan starts the list over, so the network recorded by hand is forgotten.
    NET_ScanLocalAddresses();
    EXPECT_FALSE(NET_AddressIsLocalNetwork(Address("198.51.100.200")));
}

TEST_F(AddressTest, TheKeyedHashMatchesAnotherMd5AndChangesWithItsKey) {
    std::array<uint8_t, ADDRESS_HASH_KEY_BYTES> key;
    // A fixed key of 0, 1, 2 and so on makes the hashes below repeatable.
    for (uint8_t i = 0; i < key.size(); ++i) key[i] = i;
    Com_SetAddressHashKey(key);
    netAddr_t loopback = Address("[::1]:0");
    // Only the type changes here. The host bytes of ::1 stay behind in the address.
    loopback.type = ADR_LOOPBACK;
    EXPECT_EQ(Com_AddressHash(Address("10.1.2.3"), -5), 0x9FD3A899);
    EXPECT_EQ(Com_AddressHash(Address("[::1]:1"), 7), 0x4B3D84C2);
    EXPECT_EQ(Com_AddressHash(loopback, 7), 0x925B2A9F);

    // The same input is hashed under two fresh keys. The results have 32 bits, so unrelated keys
    // agree by chance about once in four billion runs.
    Com_InitAddressHashKey();
    const uint32_t first = Com_AddressHash(loopback, 7);
    Com_InitAddressHashKey();
    EXPECT_NE(Com_AddressHash(loopback, 7), first);
}

class FamilyTest : public NetworkTest, public testing::WithParamInterface<AddressFamily> {
protected:
    void SetUp() override {
        // Only a missing IPv6 loopback excuses the test. If the IPv4 peer can't open, the test
        // goes on and fails.
        if (!peer.socket && GetParam() == AddressFamily::Ipv6) GTEST_SKIP() << "This host has no IPv6 loopback.";
        NET_Startup();
        TakeOutput();
    }

    // Members are built after the base class, so the socket layer is already started when this
    // socket opens.
    Peer peer{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Sockets, FamilyTest, testing::Values(AddressFamily::Ipv4, AddressFamily::Ipv6),
                         [](const auto& test) { return test.param == AddressFamily::Ipv4 ? "Ipv4" : "Ipv6"; });

TEST_P(FamilyTest, DatagramsTravelBothWays) {
    NET_SendFrom(NETSIDE_CLIENT, AsBytes("out"), peer.address());
    EXPECT_EQ(peer.receive(), "out");
    // True means that the wait ended with nothing received. A negative time must not turn into an
    // endless wait.
    EXPECT_TRUE(NET_WaitForPackets(-500));

    peer.sendToEngine("in");
    // An empty datagram is still a packet, and is delivered with an empty payload after the
    // sender's name.
    peer.sendToEngine("");
    EXPECT_THAT(takeDeliveries(2), ElementsAre("client " + peer.name() + " in", "client " + peer.name() + " "));
    // Either variable by itself sends incoming packets to the server's handler. It is set back to
    // 0 so that the second is tried without the first.
    for (const char* role : {"sv_running", "dedicated"}) {
        Cvar_ForceSet(role, "1");
        peer.sendToEngine(role);
        EXPECT_THAT(takeDeliveries(1), ElementsAre("server " + peer.name() + " " + role));
        Cvar_ForceSet(role, "0");
    }
}

TEST_P(FamilyTest, OversizeDatagramsAndDeadPeersOnlyLosePackets) {
    // This peer is gone by the end of the statement, which leaves a port where nobody listens. The
    // system may report that as an error on the engine's socket, and it must not stop the reading.
    const netAddr_t dead = Peer(GetParam()).address();
    TakeOutput();
    Sys_SendPacket(AsBytes("anyone?"), dead);
    // The longest datagram that gets through has 16383 bytes. It goes last, so by the time it is
    // delivered both longer ones have been read and have printed their lines.
    for (const std::size_t length : {16384, 20000, 16383}) peer.sendToEngine(std::string(length, 'x'));
    EXPECT_THAT(takeDeliveries(1), ElementsAre("client " + peer.name() + " " + std::string(16383, 'x')));
    const std::string line = "Oversize packet from " + std::string(NET_AddressToText(peer.address())) + "\n";
    EXPECT_EQ(TakeOutput(), line + line);

    // No UDP datagram can carry 70000 bytes, as its length field has sixteen bits. The send fails
    // at once, and the failure is printed and not fatal.
    Sys_SendPacket(ByteVector(70000), peer.address());
    EXPECT_EQ(TakeOutput(), "Sys_SendPacket: WSAEMSGSIZE\n");
}

TEST_F(SocketTest, AnIpv4HostInIpv6FormIsReachedThroughTheIpv4Socket) {
    NET_Startup();
    const Peer ipv4;
    TakeOutput();
    NET_SendFrom(NETSIDE_CLIENT, AsBytes("out"),
                 Address("[::ffff:127.0.0.1]:" + std::to_string(ipv4.address().portNumber())));
    EXPECT_EQ(ipv4.receive(), "out");
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(SocketTest, AFloodDoesNotKeepTheFrameFromRunning) {
    NET_Startup();
    FakeClock clock;
    const Peer flooder;
    // Each datagram takes a millisecond, and is followed by another.
    static std::function<void()> onPacket;
    int handled = 0;
    // The hook below captures nothing, so it reaches this test's locals through the static
    // function. It must not run after the test has returned, and the fixture's destructor sees to
    // that.
    onPacket = [&] {
        clock.advance(1);
        // The flood ends at 1000, so that a reader without a limit fails the check below and
        // doesn't loop forever.
        if (++handled < 1000) flooder.sendToEngine("junk");
    };
    networkHooks.clientPacket = [](const netAddr_t&, msg_t&) { onPacket(); };
    for (int i = 0; i < 20; ++i) flooder.sendToEngine("junk");
    // One call has to return while datagrams are still waiting, because each one handled brings in
    // another.
    NET_WaitForPackets(PATIENCE_USEC);
    EXPECT_THAT(handled, testing::AllOf(testing::Gt(0), testing::Le(128)));
}

TEST_F(SocketTest, ATakenPortIsPassedOverAndRestartsFollowTheVariables) {
    const Peer squatter;
    const std::string taken = std::to_string(squatter.address().portNumber());
    Cvar_ForceSet("net_enabled", "1");
    Cvar_ForceSet("net_port", taken);
    NET_Startup();
    EXPECT_THAT(TakeOutput(),
                HasSubstr("Opening IP socket: 127.0.0.1:" + taken + "\nWARNING: NET_IPSocket: bind: WSAEADDRINUSE\n"));
    // The next ports up are tried, and the variable takes the number that was really bound, as the
    // next line confirms.
    EXPECT_GT(Cvar_IntByName("net_port"), std::stoi(taken));
    EXPECT_EQ(Cvar_IntByName("net_port"), NET_SocketOf(AddressFamily::Ipv4).localAddress().port);
    EXPECT_FALSE(NET_SocketOf(AddressFamily::Ipv6));

    // This restart takes in whatever is still pending. The silence of the next one then shows that
    // a change to net_dropsim alone doesn't reopen the sockets.
    RunConsole("net_restart\n");
    EXPECT_EQ(RunConsole("net_dropsim 1; net_restart\n"), "");
    // A host that can't be resolved leaves no IPv4 socket, but the restart itself goes on, and a
    // good address brings the socket back.
    EXPECT_THAT(RunConsole("net_ip no..such; net_restart\n"),
                HasSubstr("Unknown host.\nWARNING: Couldn't bind to a v4 ip address.\n"));
    RunConsole("net_ip 127.0.0.1; net_restart\n");
    EXPECT_TRUE(NET_SocketOf(AddressFamily::Ipv4));

    RunConsole("net_enabled 0; net_restart\n");
    EXPECT_FALSE(NET_SocketOf(AddressFamily::Ipv4));
    // With no sockets at all, the wait still ends, and reports that nothing came.
    EXPECT_TRUE(NET_WaitForPackets(1000));
    // Packets for a family without a socket are dropped silently. A loopback address never belongs
    // on a socket, so the check after this expects a fatal error instead.
    for (const netAddrType type : {ADR_IPV4, ADR_BROADCAST, ADR_IPV6, ADR_MULTICAST6}) Sys_SendPacket({}, {type});
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(ErrorFrom([] { Sys_SendPacket({}, {ADR_LOOPBACK}); }), FatalError("Sys_SendPacket: bad address type 2"));
}

TEST_F(SocketTest, AHandlerMayCloseTheSocketsUnderTheReader) {
    NET_Startup();
    // The first datagram's handler closes the sockets while the second is still waiting, so the
    // reader must not touch its socket again after the call.
    networkHooks.clientPacket = [](const netAddr_t&, msg_t&) { NET_Configure(false); };
    const Peer peer;
    TakeOutput();
    peer.sendToEngine("first");
    peer.sendToEngine("second");
    // False, because one datagram was handled, even though the sockets are gone by now.
    EXPECT_FALSE(NET_WaitForPackets(PATIENCE_USEC));
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(SocketTest, DropsimLosesItsShareUnlessOutOfRange) {
    NET_Startup();
    const Peer peer;
    // The last two numbers are the fewest and the most deliveries allowed out of 200. A loss of 25
    // percent leaves 150 on average with a standard deviation of about 6, so 120 to 180 allows for
    // some five deviations each way. A value of 150 is out of range and drops nothing.
    const std::tuple<const char*, int, int> cases[] = {
        {"0", 200, 200}, {"25", 120, 180}, {"100", 0, 1}, {"150", 200, 200}};
    for (const auto& [percent, fewest, most] : cases) {
        Cvar_ForceSet("net_dropsim", percent);
        for (int i = 0; i < 200; ++i) {
            // Reading after every datagram keeps the socket's buffer from filling, which would
            // lose packets that dropsim didn't.
            peer.sendToEngine("x");
            NET_WaitForPackets(PATIENCE_USEC);
        }
        EXPECT_THAT(takeDeliveries(0), testing::SizeIs(testing::AllOf(testing::Ge(fewest), testing::Le(most))));
    }
}

TEST_F(SocketTest, DelayedPacketsLeaveInOrderWhenDue) {
    NET_Startup();
    const Peer peer;
    const int64_t zoneBefore = Z_BytesInUse(TAG_GENERAL);
    Cvar_ForceSet("cl_packetdelay", "2000");
    // The delay is capped at 999 and divided by the timescale, so 0.5 gives 1998. A timescale of 0
    // can't divide, and 0.0000001 would give about ten billion, too much for 32 bits. Both mean no
    // delay.
    const std::pair<const char*, int> delayByTimescale[] = {{"1", 999}, {"0.5", 1998}, {"0", 0}, {"0.0000001", 0}};
    for (const auto& [timescale, delay] : delayByTimescale) {
        Cvar_ForceSet("timescale", timescale);
        // The real clock may advance during the sends. The two readings bracket the moment at
        // which either packet was queued.
        const int32_t before = Sys_ElapsedMsec();
        NET_SendFrom(NETSIDE_CLIENT, AsBytes("first"), peer.address());
        NET_SendFrom(NETSIDE_CLIENT, AsBytes("second"), peer.address());
        const int32_t after = Sys_ElapsedMsec();

        // Neither packet is past its due time yet, so nothing may leave. If one did, it would
        // arrive before the undelayed packet.
        NET_FlushDelayedPackets(before + delay);
        // The variable delays the client's packets alone, so the server's goes straight out.
        NET_SendFrom(NETSIDE_SERVER, AsBytes("undelayed"), peer.address());
        // A packet leaves once its due time has passed, not at that time, hence the 1.
        NET_FlushDelayedPackets(after + delay + 1);
        for (const char* expected : {"undelayed", "first", "second"}) ASSERT_EQ(peer.receive(), expected) << timescale;
    }
    // Whatever the queue took from the zone has to be given back when the packets leave.
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBefore);
}

TEST_F(SocketTest, BroadcastsGoToEveryHost) {
    netAddr_t everyone{.type = ADR_BROADCAST};
    everyone.setPortNumber(5);
    EXPECT_EQ(NET_AddressToSockaddr(everyone), NET_AddressToSockaddr(Address("255.255.255.255:5")));

    // From a socket bound to the loopback interface, a broadcast stays on this machine.
    NET_Startup();
    Peer listener;
    listener.socket = NET_IPSocket("", NET_ANY_PORT);
    // Both ports are in stored form, so this one is copied without setPortNumber().
    everyone.port = listener.address().port;
    TakeOutput();
    Sys_SendPacket(AsBytes("all"), everyone);
    // Some hosts have no route for a broadcast. That says nothing about the engine, so the test is
    // skipped.
    if (const std::string refusal = TakeOutput(); refusal.ends_with("UNREACH\n")) GTEST_SKIP() << refusal;
    EXPECT_EQ(listener.receive(), "all");
}

TEST_F(SocketTest, AJoinedGroupIsHeardOnTheWildcardSocketOrOnASeparateOne) {
    // With no hops to go, the datagram stays on this machine.
    const Socket sender = Socket::Udp(AddressFamily::Ipv6);
    constexpr int HOPS = 0;
    setsockopt(static_cast<native::Handle>(sender.handle()), IPPROTO_IPV6, IPV6_MULTICAST_HOPS,
               AsText(BytesOf(HOPS)).data(), sizeof(HOPS));

    // A socket bound to the wildcard can hear the group itself. One bound to ::1 can't, so joining
    // has to open a second socket.
    for (const std::string_view host : {"::", "::1"}) {
        Cvar_ForceSet("net_ip6", host);
        // The first round left the port it was given in the variable. Going back to 0 has the
        // system choose again.
        Cvar_ForceSet("net_port6", "0");
        NET_Configure(true);
        NET_JoinMulticast6();
        const std::string output = TakeOutput();
        if (Contains(output, "Couldn't") || Contains(output, "bind: ")) GTEST_SKIP() << "This host refuses: " << output;
        EXPECT_EQ(static_cast<bool>(NET_SeparateMulticastSocket()), host == "::1") << output;

        netAddr_t group{.type = ADR_MULTICAST6};
        group.setPortNumber(NET_SocketOf(AddressFamily::Ipv6).localAddress().port);
        ASSERT_TRUE(sender.sendTo(AsBytes("scan"), NET_AddressToSockaddr(group)));
        // The sender was never bound to an address, so only the end of the delivery can be
        // foretold.
        EXPECT_THAT(takeDeliveries(1), ElementsAre(testing::EndsWith(" scan"))) << host;
        NET_LeaveMulticast6();
        EXPECT_FALSE(NET_SeparateMulticastSocket());
    }
}

TEST_F(SocketTest, ABadGroupTurnsMulticastOff) {
    NET_Startup();
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("Incorrect multicast")));
    EXPECT_THAT(NET_MulticastGroup().address, testing::ResultOf([](auto a) { return a[0] << 8 | a[1]; }, 0xFF04));

    EXPECT_THAT(RunConsole("net_mcast6addr \"\"; net_restart\n"),
                HasSubstr("please set cvar net_mcast6addr to a sane"));
    // The setting that turns multicast off is written back into net_enabled, next to the 3 that
    // keeps both families on.
    EXPECT_EQ(Cvar_IntByName("net_enabled"), 3 | NETF_NO_MULTICAST6);
    // With multicast off, joining and sending do nothing, and don't complain again.
    NET_JoinMulticast6();
    Sys_SendPacket({}, {ADR_MULTICAST6});
    EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
