/*
 * Sets up a UDP relay over a TCP connection to the proxy, and writes and reads the header that
 * relayed datagrams carry. Opening finds the proxy, then runs the handshake: choose a method, log
 * in if asked to, request the relay. Only a complete handshake fills `relay` and
 * `controlConnection`, and closing clears both. Senders and receivers go by `relay` alone to tell
 * whether the proxy is in use.
 */
#include "network/socket/socks.h"

#include <array>
#include <vector>

#include "core/print.h"
#include "network/socket/resolve.h"
#include "network/variables.h"
#include "platform/system.h"

namespace {

constexpr uint8_t SOCKS_VERSION = 5;
// The login exchange counts its versions separately from the protocol around it.
constexpr uint8_t LOGIN_VERSION = 1;
constexpr uint8_t METHOD_NONE = 0;
constexpr uint8_t METHOD_PASSWORD = 2;
constexpr uint8_t COMMAND_UDP_ASSOCIATE = 3;
constexpr uint8_t ADDRESS_IPV4 = 1;
constexpr uint8_t SUCCEEDED = 0;

/// Two reserved bytes, fragment 0, and the kind of the address that follows.
constexpr std::array<uint8_t, 4> DATAGRAM_PREFIX{0, 0, 0, ADDRESS_IPV4};
// With the prefix and the port this makes up `SOCKS_HEADER_BYTES`: 4 + 4 + 2 = 10.
constexpr int IPV4_BYTES = 4;

constexpr std::string_view SPEAKER = "NET_OpenSocks";

/// The proxy relays for as long as this connection stays open.
Socket controlConnection;
std::optional<SocketAddress> relay;

// Takes the first four bytes of the host, so the address must be an IPv4 one. Port 27960 is
// written as 6D 38.
void WriteAddress(ByteWriter& writer, const SocketAddress& address) {
    writer.bytes(std::span(address.host).first(IPV4_BYTES));
    writer.u16BigEndian(address.port);
}

// Doesn't report input that is too short: callers must check `overran` before they use the
// address.
SocketAddress ReadAddress(ByteReader& reader) {
    SocketAddress address{AddressFamily::Ipv4};
    std::ranges::copy(reader.bytes(IPV4_BYTES), address.host.begin());
    address.port = reader.u16BigEndian();
    return address;
}

/// Prints why the set-up ends.
template <typename... Args>
std::nullopt_t Fail(FormatString<std::string_view, Args...> format, const Args&... args) {
    // Every format starts with a `%s` for the speaker. The result converts to any optional, so a
    // caller can print and give up in one statement.
    Com_Print(format, SPEAKER, args...);
    return std::nullopt;
}

/// The conversation with the proxy, all of which shares one deadline.
class Handshake {
public:
    // The clock may wrap around, so the deadline is computed with wrapping arithmetic and must be
    // compared the same way, as `msecLeft` does.
    Handshake(const Socket& socket, int timeoutMsec)
        : socket_(socket), deadline_(WrappingAdd(Sys_ElapsedMsec(), timeoutMsec)) {}

    /// The relay's address.
    std::optional<SocketAddress> run(const SocketAddress& proxy, uint16_t localPort) {
        // Made non-blocking first, so that the time left bounds the connecting and not the
        // system's own, longer timeout.
        if (!socket_.makeNonBlocking() || !socket_.connect(proxy, msecLeft())) {
            return Fail("%s: connect: %s\n", NET_SocketErrorName());
        }
        const std::optional<uint8_t> method = chooseMethod();
        if (!method || (method == METHOD_PASSWORD && !logIn())) return std::nullopt;
        return associate(localPort);
    }

private:
    std::optional<uint8_t> chooseMethod() {
        const bool hasLogin = !netVars.socksUsername->string.empty() || !netVars.socksPassword->string.empty();
        // Version, number of methods, then the methods: `5 1 0` without a login, `5 2 0 2` with
        // one. Either a name or a password is enough to offer the login.
        std::vector<uint8_t> greeting{SOCKS_VERSION, 1, METHOD_NONE};
        if (hasLogin) greeting = {SOCKS_VERSION, 2, METHOD_NONE, METHOD_PASSWORD};

        std::optional<ByteReader> reply = exchange(greeting, 2);
        if (!reply) return std::nullopt;
        const uint8_t version = reply->u8();
        const uint8_t method = reply->u8();
        if (reply->overran() || version != SOCKS_VERSION) return Fail("%s: bad auth.method response\n");
        // Also covers 0xFF, by which a proxy refuses all the methods offered.
        if (method != METHOD_NONE && method != METHOD_PASSWORD) return Fail("%s: unsupported auth.method\n");
        return method;
    }

    bool logIn() {
        std::vector<uint8_t> request{LOGIN_VERSION};
        ByteWriter writer(request);
        for (const cvar_t* variable : {netVars.socksUsername, netVars.socksPassword}) {
            // Each length is sent as a single byte, so longer text is cut to 255 bytes. The name
            // `ab` and password `xyz` give `1 2 a b 3 x y z`.
            const std::string_view text = variable->string.substr(0, UINT8_MAX);
            writer.u8(static_cast<uint8_t>(text.size()));
            writer.text(text);
        }

        const std::optional<ByteReader> reply = exchange(request, 2);
        if (!reply) return false;
        // Compares lengths too, so a reply cut short is refused without asking `overran`.
        const bool accepted = std::ranges::equal(reply->rest(), std::array{LOGIN_VERSION, SUCCEEDED});
        if (!accepted) Fail("%s: bad auth response\n");
        return accepted;
    }

    std::optional<SocketAddress> associate(uint16_t localPort) {
        std::vector<uint8_t> request{SOCKS_VERSION, COMMAND_UDP_ASSOCIATE, 0, ADDRESS_IPV4};
        ByteWriter writer(request);
        // The host stays zero: the proxy learns only the port that datagrams will come from.
        WriteAddress(writer, {.family = AddressFamily::Ipv4, .port = localPort});

        // A reply with an IPv4 address is as long as the request, ten bytes. Another kind of
        // address may differ in length, but is refused below.
        std::optional<ByteReader> reply = exchange(request, request.size());
        if (!reply) return std::nullopt;
        const uint8_t version = reply->u8();
        const uint8_t status = reply->u8();
        reply->skip(1);
        const uint8_t addressKind = reply->u8();
        const SocketAddress address = ReadAddress(*reply);
        if (reply->overran() || version != SOCKS_VERSION) return Fail("%s: bad response\n");
        if (status != SUCCEEDED) return Fail("%s: request denied: %i\n", status);
        if (addressKind != ADDRESS_IPV4) return Fail("%s: relay address is not IPV4: %i\n", addressKind);
        return address;
    }

    /// The reply, in however many pieces it comes. It is short when the proxy hangs up first.
    std::optional<ByteReader> exchange(Bytes request, std::size_t replyLength) {
        if (!socket_.send(request)) return Fail("%s: send: %s\n", NET_SocketErrorName());
        reply_.resize(replyLength);
        for (std::size_t length = 0; length < reply_.size();) {
            const std::optional<std::size_t> count = socket_.receive(std::span(reply_).subspan(length), msecLeft());
            if (!count) return Fail("%s: recv: %s\n", NET_SocketErrorName());
            // The proxy has closed the connection. Shrinking the buffer to what has come ends the
            // loop, and the reader then overruns: after 1 byte of 2, the second `u8` does.
            if (count == 0u) reply_.resize(length);
            length += *count;
        }
        return ByteReader(reply_);
    }

    // Once the deadline has passed this stays at 0 instead of turning negative.
    int msecLeft() const { return std::max(WrappingSub(deadline_, Sys_ElapsedMsec()), 0); }

    const Socket& socket_;
    int32_t deadline_;
    // Overwritten by the next `exchange`, so read one reply out before sending the next request.
    std::vector<uint8_t> reply_;
};

std::optional<SocketAddress> FindProxy() {
    // Asks for any family, so that a proxy without an IPv4 address gets a warning of its own.
    const std::vector<SocketAddress> found = Sys_ResolveHost(netVars.socksServer->string, AddressFamily::None);
    std::optional<SocketAddress> proxy = NET_ChooseAddress(found, AddressFamily::Ipv4, 0);
    if (proxy) {
        proxy->port = static_cast<uint16_t>(netVars.socksPort->integer);
    } else if (found.empty()) {
        Com_Print("WARNING: NET_OpenSocks: gethostbyname: %s\n", NET_SocketErrorName());
    } else {
        Com_Print("WARNING: NET_OpenSocks: gethostbyname: address type was not AF_INET\n");
    }
    return proxy;
}

}  // namespace

void NET_OpenSocks(uint16_t port, int timeoutMsec) {
    // Drops the former relay first, so a failed attempt doesn't leave it in use.
    NET_CloseSocks();
    Com_Print("Opening connection to SOCKS server.\n");
    Socket connection = Socket::Tcp(AddressFamily::Ipv4);
    if (!connection) {
        Com_Print("WARNING: NET_OpenSocks: socket: %s\n", NET_SocketErrorName());
        return;
    }
    if (const std::optional<SocketAddress> proxy = FindProxy()) {
        relay = Handshake(connection, timeoutMsec).run(*proxy, port);
    }
    // Moved only now, because the handshake refers to the local socket. After a failure that
    // socket closes on return.
    if (relay) controlConnection = std::move(connection);
}

void NET_CloseSocks() {
    controlConnection = {};
    relay.reset();
}

const std::optional<SocketAddress>& NET_SocksRelay() { return relay; }

void NET_WriteSocksHeader(ByteWriter& datagram, const SocketAddress& peer) {
    datagram.bytes(DATAGRAM_PREFIX);
    WriteAddress(datagram, peer);
}

std::optional<SocketAddress> NET_ReadSocksHeader(ByteReader& datagram) {
    const bool known = std::ranges::equal(datagram.bytes(DATAGRAM_PREFIX.size()), DATAGRAM_PREFIX);
    // Also moves the reader past the header, so that what remains is the payload.
    const SocketAddress peer = ReadAddress(datagram);
    if (!known || datagram.overran()) return std::nullopt;
    return peer;
}
