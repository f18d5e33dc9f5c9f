// The SOCKS5 relay, against a scripted proxy. "relay_through_dante.py" tries a real one.
#include "network/socket/socks.h"

#include <future>

#include "native_sockets.h"
#include "network_test.h"

namespace {

using namespace std::string_literals;

// The proxy's choice of method: SOCKS version 5, then 0 for no login or 2 for a name and password.
// The s suffix keeps the zero byte, at which a plain literal would end.
const std::string NO_LOGIN = "\5\0"s;
const std::string WANTS_LOGIN = "\5\2"s;

// The port is copied as it lies in memory. That suits the protocol because the address keeps it in
// network byte order.
std::string WireAddress(const netAddr_t& address) {
    return std::string(AsText(address.hostBytes())) + std::string(AsText(BytesOf(address.port)));
}

/// Answers each request of one connection with the next reply, a byte at a time, and hangs up. Returns the requests.
std::vector<std::string> PlayProxy(native::Handle listener, const std::vector<std::string>& replies) {
    // This blocks until the engine connects, so a caller has to make sure that it does.
    const native::Handle connection = accept(listener, nullptr, nullptr);
    std::vector<std::string> requests;
    for (const std::string& reply : replies) {
        std::array<char, 1024> request;
        const int64_t length = recv(connection, request.data(), request.size(), 0);
        // A failed read returns -1, and is recorded as an empty request.
        requests.emplace_back(request.data(), std::max<int64_t>(length, 0));
        // Single bytes make the engine put a reply together from several reads.
        for (const char byte : reply) send(connection, &byte, 1, native::STREAM_SEND_FLAGS);
    }
    native::Close(connection);
    return requests;
}

class SocksTest : public NetworkTest {
protected:
    SocksTest() {
        listener.bind({AddressFamily::Ipv4, {127, 0, 0, 1}});
        listen(static_cast<native::Handle>(listener.handle()), 4);
        Cvar_ForceSet("net_enabled", "1");
        Cvar_ForceSet("net_socksServer", "127.0.0.1");
        // The listener was bound without a port, so the number is known only now. The proxy isn't
        // enabled yet, and the startup below doesn't connect to it.
        Cvar_ForceSetInt("net_socksPort", listener.localAddress().port);
        NET_Startup();
    }

    /// Restarts the network with the proxy, and returns what the proxy was asked.
    std::vector<std::string> connect(const std::vector<std::string>& replies) {
        // The engine waits for the proxy's answers while it opens, so the proxy needs a thread of
        // its own. The listener is already listening, so a connection made before the thread
        // accepts it just waits.
        auto proxy = std::async(std::launch::async, PlayProxy, static_cast<native::Handle>(listener.handle()), replies);
        Cvar_ForceSet("net_socksEnabled", "1");
        NET_Configure(false);
        NET_Configure(true);
        return proxy.get();
    }

    // Version 5, 0 for success, a reserved byte, 1 for IPv4, and then the address to which
    // datagrams should go.
    std::string granted() const { return "\5\0\0\1"s + WireAddress(relay.address()); }

    Socket listener = Socket::Tcp(AddressFamily::Ipv4);
    Peer relay;
};

TEST_F(SocksTest, TheHandshakeOffersALoginOnlyWhenThereIsOne) {
    const std::string associate =
        "\5\3\0\1\0\0\0\0"s +
        std::string(AsText(BytesOf(NET_SockaddrToAddress(NET_SocketOf(AddressFamily::Ipv4).localAddress()).port)));
    EXPECT_THAT(connect({NO_LOGIN, granted()}), ElementsAre("\5\1\0"s, associate));
    EXPECT_EQ(NET_SocksRelay(), relay.socket.localAddress());

    Cvar_ForceSet("net_socksUsername", "me");
    // The protocol gives the length in one byte, so of 300 characters 255 are sent, after the
    // length byte FF.
    Cvar_ForceSet("net_socksPassword", std::string(300, 'p'));
    EXPECT_THAT(connect({WANTS_LOGIN, "\1\0"s, granted()}),
                ElementsAre("\5\2\0\2"s, "\1\2me\xFF" + std::string(255, 'p'), associate));
    EXPECT_TRUE(NET_SocksRelay());
    // The password must be hidden from modules and not be archived.
    EXPECT_EQ(Cvar_FlagsByName("net_socksPassword") & (CVAR_HIDDEN_FROM_MODULES | CVAR_ARCHIVE),
              CVAR_HIDDEN_FROM_MODULES);
}

TEST_F(SocksTest, RelayedDatagramsGainAndLoseTheirHeader) {
    connect({NO_LOGIN, granted()});
    const Peer stranger;
    const netAddr_t distant = Address("203.0.113.9:258");
    const std::string header = "\0\0\0\1\xCB\0\x71\x09\1\2"s;
    TakeOutput();

    // A payload of 2000 bytes is the longest that can be relayed, not counting the ten bytes of
    // header.
    Sys_SendPacket(ByteVector(2001), distant);
    EXPECT_EQ(TakeOutput(), "Sys_SendPacket: WSAEMSGSIZE\n");
    Sys_SendPacket(ByteVector(2000, 'x'), distant);
    EXPECT_EQ(relay.receive(), header + std::string(2000, 'x'));

    // Nine bytes can't hold a header, and the next datagram has a fragment number other than 0.
    // Both are dropped.
    relay.sendToEngine(header.substr(0, 9));
    relay.sendToEngine("\0\0\1"s + header.substr(3) + "fragment");
    relay.sendToEngine(header + "relayed");
    // The header is taken off only what the relay sends. From another sender the same bytes are
    // payload, and the sender's own address is kept.
    stranger.sendToEngine(header + "direct");
    EXPECT_THAT(takeDeliveries(2),
                ElementsAre("client 203.0.113.9:258 relayed", "client " + stranger.name() + " " + header + "direct"));

    RunConsole("net_socksEnabled 0; net_restart\n");
    Sys_SendPacket(AsBytes("plain"), stranger.address());
    EXPECT_EQ(stranger.receive(), "plain");
}

TEST_F(SocksTest, EveryRefusalLeavesTheSocketOpenWithoutARelay) {
    // Each script stops at the reply that goes wrong. Some replies are cut short, such as nine
    // bytes of a ten byte grant, and the proxy hanging up then ends the read without a wait.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"\4\0"s}, "bad auth.method response"},
        {{"\5"}, "bad auth.method response"},
        {{"\5\xFF"}, "unsupported auth.method"},
        {{WANTS_LOGIN, "\1\1"}, "bad auth response"},
        {{WANTS_LOGIN, "\1"}, "bad auth response"},
        {{NO_LOGIN, granted().substr(0, 9)}, "bad response"},
        {{NO_LOGIN, "\4" + granted().substr(1)}, "bad response"},
        {{NO_LOGIN, "\5\7" + granted().substr(2)}, "request denied: 7"},
        {{NO_LOGIN, "\5\0\0\4"s + std::string(6, '\0')}, "relay address is not IPV4: 4"},
    };
    for (const auto& [replies, complaint] : cases) {
        connect(replies);
        EXPECT_THAT(TakeOutput(), HasSubstr("Opening connection to SOCKS server.\nNET_OpenSocks: " + complaint + "\n"));
        EXPECT_FALSE(NET_SocksRelay());
        // The game can still be played without the proxy, so its failure must not cost the IPv4
        // socket.
        EXPECT_TRUE(NET_SocketOf(AddressFamily::Ipv4));
    }
}

TEST_F(SocksTest, ASilentOrMissingProxyEndsTheSetUp) {
    // Nobody accepts here, yet the system completes the connection for a listening socket. The
    // engine connects, gets no answer, and gives up after the short wait it was passed.
    NET_OpenSocks(1, 100);
    EXPECT_THAT(TakeOutput(), testing::EndsWith(": WSAETIMEDOUT\n"));

    // Closing the listener frees its port, so the next connection is refused at once.
    listener = {};
    NET_OpenSocks(1);
    EXPECT_THAT(TakeOutput(), HasSubstr("NET_OpenSocks: connect: WSAECONNREFUSED\n"));

    // The second name is a valid address, but the proxy has to be reached over IPv4.
    const std::pair<const char*, const char*> names[] = {{"no..such", "gethostbyname: WSAHOST_NOT_FOUND\n"},
                                                         {"::1", "gethostbyname: address type was not AF_INET\n"}};
    for (const auto& [name, complaint] : names) {
        Cvar_ForceSet("net_socksServer", name);
        NET_OpenSocks(1);
        EXPECT_THAT(TakeOutput(), HasSubstr(complaint));
    }
    EXPECT_FALSE(NET_SocksRelay());
}

}  // namespace
