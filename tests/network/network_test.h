// What the network's tests share: a fresh layer with its deliveries recorded, and a peer on this machine.
#pragma once

#include <string>
#include <vector>

#include "core/cvar.h"
#include "network/channel/channel.h"
#include "network/dispatch.h"
#include "network/socket/open.h"
#include "network/socket/resolve.h"
#include "network/socket/sockets.h"
#include "support/core_test.h"

using ByteVector = std::vector<uint8_t>;
using testing::ElementsAre;
using testing::HasSubstr;

inline ByteVector ToVector(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// A text that doesn't parse fails the running test but doesn't stop it. ADR_NONE asks for no
// particular family, so net_enabled decides which families will do.
inline netAddr_t Address(std::string_view text) {
    netAddr_t address;
    EXPECT_NE(NET_ParseAddress(text, address, ADR_NONE), ADDRESS_INVALID) << text;
    return address;
}

/// A message with a buffer of its own, which starts out dirty.
struct Message : msg_t {
    // The base is built before storage exists, so the message can only be set up in the body, once
    // there is a buffer to give it.
    explicit Message(std::size_t size = MAX_MSGLEN) : storage(size, 0xA5) { MSG_InitBitMode(*this, storage); }
    // The received bytes must fit in size, because the copy itself checks nothing.
    explicit Message(Bytes received, std::size_t size = MAX_MSGLEN) : Message(size) {
        std::ranges::copy(received, data);
        curSize = static_cast<int32_t>(received.size());
    }
    // A copy would keep writing to the buffer of the message it was copied from.
    Message(const Message&) = delete;

    ByteVector storage;
};

/// Only a test that fails ever waits this long.
constexpr int PATIENCE_USEC = 20'000'000;

/// Another program's UDP socket.
struct Peer {
    // The system picks a free port, so tests read it back through address(). On a host without
    // IPv6 the socket may not open.
    explicit Peer(AddressFamily family = AddressFamily::Ipv4)
        : socket(family == AddressFamily::Ipv4 ? NET_IPSocket("127.0.0.1", NET_ANY_PORT)
                                               : NET_IP6Socket("::1", NET_ANY_PORT)) {}

    netAddr_t address() const { return NET_SockaddrToAddress(socket.localAddress()); }
    std::string name() const { return std::string(NET_AddressToTextWithPort(address())); }

    // The target is the engine's own socket of the same family, which has to be open by then, so
    // call NET_Startup() first.
    void sendToEngine(std::string_view datagram) const {
        EXPECT_TRUE(socket.sendTo(AsBytes(datagram), NET_SocketOf(socket.localAddress().family).localAddress()));
    }

    // An empty datagram comes back as "", while a wait that runs out gives "nothing", so the two
    // can't be confused.
    std::string receive() const {
        SocketWatch watch{&socket};
        Sys_WaitForSockets({&watch, 1}, PATIENCE_USEC);
        ByteVector buffer(MAX_MSGLEN);
        const std::optional<Datagram> datagram = socket.receiveFrom(buffer);
        return datagram ? std::string(AsText(buffer).substr(0, datagram->length)) : "nothing";
    }

    Socket socket;
};

class NetworkTest : public CoreTest {
protected:
    static constexpr uint16_t ZXPORT = 0x5678;

    NetworkTest() {
        Sys_StartSockets();
        NET_InitPacketQueues();
        // The argument is 0x12345678: ZXPORT fills the low sixteen bits, and the bits above them
        // are set too.
        Netchan_RegisterCvars(0x12340000 | ZXPORT);
        delivered.clear();
        networkHooks = {[](const netAddr_t& from, msg_t& message) { record("server", from, message); },
                        [](const netAddr_t& from, msg_t& message) { record("client", from, message); }};
        // Port 0 lets the system choose, so a port already in use on this machine can't fail a
        // test.
        for (const char* port : {"net_port", "net_port6"}) Cvar_ForceSet(port, "0");
        Cvar_ForceSet("net_ip", "127.0.0.1");
        Cvar_ForceSet("net_ip6", "::1");
    }

    // The sockets close before the hooks are emptied, so no packet can reach a missing handler.
    ~NetworkTest() override {
        NET_Configure(false);
        networkHooks = {};
    }

    /// Waits for so many deliveries, and returns each as "handler sender payload".
    static std::vector<std::string> takeDeliveries(std::size_t count) {
        while (delivered.size() < count && !NET_WaitForPackets(PATIENCE_USEC)) continue;
        // The list may hold more than count, or fewer if the wait ran out. Emptying it here lets
        // the next call start afresh.
        return std::exchange(delivered, {});
    }

private:
    static void record(const std::string& handler, const netAddr_t& from, const msg_t& message) {
        EXPECT_TRUE(!message.byteMode && message.bitPos == 0 && message.maxsize == MAX_MSGLEN);
        delivered.push_back(handler + " " + NET_AddressToTextWithPort(from).c_str() + " " +
                            std::string(AsText(message.contents())));
    }

    // The hooks capture nothing, so the record has to be static. It outlives a test, which is why
    // the constructor clears it.
    static inline std::vector<std::string> delivered;
};
