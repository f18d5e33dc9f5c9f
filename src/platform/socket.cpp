// Winsock and BSD sockets are nearly one interface. What they differ in is in each system's "native_sockets.h".
#include "platform/socket.h"

#include <algorithm>
#include <bit>

#include "base/scope_guard.h"
#include "native_sockets.h"

namespace {

// One value for the whole process. A success leaves it as it was, except in `Sys_ResolveHost`, so
// it means something only right after a failure.
int lastError = 0;

// Returns false so that it can end a condition: `ok || Fail(code)` records the cause and yields
// the result at once.
bool Fail(int error) {
    lastError = error;
    return false;
}

/// Every call but the resolver's fails with a negative result.
bool Succeeded(int64_t result) { return result >= 0 || Fail(native::LastError()); }

native::Handle HandleOf(const Socket& socket) { return static_cast<native::Handle>(socket.handle()); }

// `None` becomes `AF_UNSPEC`, with which the resolver looks for both families.
int NativeFamily(AddressFamily family) {
    if (family == AddressFamily::None) return AF_UNSPEC;
    return family == AddressFamily::Ipv4 ? AF_INET : AF_INET6;
}

/// An address as the system takes and gives it.
struct NativeAddress {
    // The IPv6 form is the largest of the three, so zeroing it clears the whole union and leaves
    // room for either family.
    union {
        sockaddr_in6 ipv6{};
        sockaddr_in ipv4;
        sockaddr any;
    };
    // Starts as the full room, because `getsockname` and `recvfrom` read it as the capacity before
    // they write the real length back.
    socklen_t length = sizeof(sockaddr_in6);
};

// Any family but Ipv4 is written as IPv6, `None` included: a default address becomes the IPv6
// wildcard with port 0.
NativeAddress ToNative(const SocketAddress& address) {
    NativeAddress result;
    if (address.family == AddressFamily::Ipv4) {
        result.ipv4.sin_family = AF_INET;
        // The host bytes are in network order already and are copied as they stand. Only the port
        // needs its bytes swapped.
        result.ipv4.sin_addr = ByteReader(address.host).read<in_addr>();
        result.ipv4.sin_port = htons(address.port);
        result.length = sizeof(sockaddr_in);
    } else {
        result.ipv6.sin6_family = AF_INET6;
        result.ipv6.sin6_addr = std::bit_cast<in6_addr>(address.host);
        result.ipv6.sin6_port = htons(address.port);
        result.ipv6.sin6_scope_id = address.scopeId;
    }
    return result;
}

/// "::ffff:a.b.c.d", an IPv4 host written as an IPv6 one.
constexpr std::array<uint8_t, 12> IPV4_MAPPED_PREFIX{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

/// An IPv4 host in IPv6 form is the IPv4 host, since the IPv6 socket carries IPv6 alone: so it is sent to, compared
/// and printed as the same host in every form.
SocketAddress FromNative(const sockaddr& address) {
    if (address.sa_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        const auto host = std::bit_cast<HostBytes>(ipv6.sin6_addr);
        // After the twelve prefix bytes, a host that ends in 1, 2, 3, 4 gives an Ipv4 result with
        // those in bytes 0 to 3 and zeros behind them. Without the zeros, the defaulted
        // `operator==` would tell equal hosts apart.
        if (std::ranges::equal(std::span(host).first(IPV4_MAPPED_PREFIX.size()), IPV4_MAPPED_PREFIX)) {
            SocketAddress result{.family = AddressFamily::Ipv4, .port = ntohs(ipv6.sin6_port)};
            std::ranges::copy(std::span(host).last(4), result.host.begin());
            return result;
        }
        return {AddressFamily::Ipv6, host, ntohs(ipv6.sin6_port), static_cast<uint32_t>(ipv6.sin6_scope_id)};
    }
    // An unknown family gives an address of family `None`, which `Sys_ResolveHost` leaves out of
    // its list.
    if (address.sa_family != AF_INET) return {};
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    SocketAddress result{.family = AddressFamily::Ipv4, .port = ntohs(ipv4.sin_port)};
    ByteWriter(result.host).write(ipv4.sin_addr);
    return result;
}

/// Winsock takes every buffer as characters, and its length as an int.
char* Chars(MutableBytes buffer) { return reinterpret_cast<char*>(buffer.data()); }
const char* Chars(Bytes data) { return AsText(data).data(); }
// A buffer must not be longer than an int can count.
int Length(Bytes data) { return static_cast<int>(data.size()); }

// The option's length is the size of the type passed, so that type must be the one the system
// expects: the literal 1 goes as an int, an interface index as 32 bits.
template <typename Value>
bool SetOption(const Socket& socket, int level, int option, const Value& value) {
    return Succeeded(setsockopt(HandleOf(socket), level, option, Chars(BytesOf(value)), sizeof(value)));
}

ipv6_mreq Membership(const MulticastGroup& group) {
    return {std::bit_cast<in6_addr>(group.address), group.interfaceIndex};
}

/// Running out of time is a failure here.
bool WaitUntil(const Socket& socket, native::Readiness wanted, int timeoutMsec) {
    SocketWatch watch{&socket};
    // Milliseconds become microseconds in 64 bits: 3,000,000 msec gives 3,000,000,000, which a
    // 32-bit int cannot hold.
    if (!Succeeded(native::Wait({&watch, 1}, wanted, int64_t{timeoutMsec} * 1000))) return false;
    // A wait that succeeds without marking the watch has run out of time, so the cause is recorded
    // here.
    return watch.ready || Fail(native::TIMED_OUT);
}

}  // namespace

// A socket that was moved from holds `CLOSED`, so each handle is closed by one owner only.
Socket::~Socket() {
    if (*this) native::Close(HandleOf(*this));
}

Socket Socket::Open(AddressFamily family, int type) {
    Socket result;
    // Winsock's invalid handle has all bits set and is -1 as an `intptr_t`, so the test for
    // negative results covers it too. A failure returns a closed socket, which callers detect with
    // `operator bool`.
    const auto handle = static_cast<intptr_t>(native::Open(NativeFamily(family), type));
    if (Succeeded(handle)) result.handle_ = handle;
    return result;
}

Socket Socket::Udp(AddressFamily family) { return Open(family, SOCK_DGRAM); }
Socket Socket::Tcp(AddressFamily family) { return Open(family, SOCK_STREAM); }

bool Socket::makeNonBlocking() const { return Succeeded(native::MakeNonBlocking(HandleOf(*this))); }
bool Socket::allowBroadcast() const { return SetOption(*this, SOL_SOCKET, SO_BROADCAST, 1); }
// Must come before `bind`. It leaves the same port free for a separate IPv4 socket.
bool Socket::restrictToIpv6() const { return SetOption(*this, IPPROTO_IPV6, IPV6_V6ONLY, 1); }

bool Socket::bind(const SocketAddress& address) const {
    const NativeAddress local = ToNative(address);
    return Succeeded(::bind(HandleOf(*this), &local.any, local.length));
}

// After a bind to port 0, this tells which port the system chose. On failure the address has
// family `None`.
SocketAddress Socket::localAddress() const {
    NativeAddress local;
    return Succeeded(getsockname(HandleOf(*this), &local.any, &local.length)) ? FromNative(local.any) : SocketAddress{};
}

bool Socket::sendMulticastThrough(uint32_t interfaceIndex) const {
    return SetOption(*this, IPPROTO_IPV6, IPV6_MULTICAST_IF, interfaceIndex);
}

bool Socket::join(const MulticastGroup& group) const {
    return SetOption(*this, IPPROTO_IPV6, IPV6_JOIN_GROUP, Membership(group));
}

// Takes the same address and interface index that `join` was given, since the two together name
// the membership.
bool Socket::leave(const MulticastGroup& group) const {
    return SetOption(*this, IPPROTO_IPV6, IPV6_LEAVE_GROUP, Membership(group));
}

bool Socket::sendTo(Bytes datagram, const SocketAddress& to) const {
    const NativeAddress peer = ToNative(to);
    // The count sent needs no check, because a datagram goes out whole or not at all.
    return Succeeded(sendto(HandleOf(*this), Chars(datagram), Length(datagram), 0, &peer.any, peer.length));
}

// An empty datagram is a result of length 0, not a failure. A non-blocking socket with nothing
// waiting gives none, with the cause in `lastError`.
std::optional<Datagram> Socket::receiveFrom(MutableBytes buffer) const {
    NativeAddress peer;
    const int64_t length = recvfrom(HandleOf(*this), Chars(buffer), Length(buffer), 0, &peer.any, &peer.length);
    if (Succeeded(length)) return Datagram{FromNative(peer.any), static_cast<std::size_t>(length)};
    // Winsock also cuts a long datagram, but calls that a failure.
    if (lastError == native::MESSAGE_TOO_LONG) return Datagram{FromNative(peer.any), buffer.size()};
    return std::nullopt;
}

bool Socket::connect(const SocketAddress& to, int timeoutMsec) const {
    const NativeAddress peer = ToNative(to);
    if (Succeeded(::connect(HandleOf(*this), &peer.any, peer.length))) return true;
    // A non-blocking connect normally reports that it is under way, and only that cause is worth
    // waiting for. Any other one ends the attempt at once.
    if (lastError != native::CONNECTING || !WaitUntil(*this, native::Readiness::Connected, timeoutMsec)) return false;

    // The end of the wait does not prove a connection, since a refused one ends it too. `SO_ERROR`
    // holds the outcome: 0 for connected, otherwise the code that goes to `lastError`.
    int outcome = 0;
    socklen_t size = sizeof(outcome);
    if (!Succeeded(getsockopt(HandleOf(*this), SOL_SOCKET, SO_ERROR, Chars(MutableBytesOf(outcome)), &size))) {
        return false;
    }
    return outcome == 0 || Fail(outcome);
}

bool Socket::send(Bytes data) const {
    const int64_t sent = ::send(HandleOf(*this), Chars(data), Length(data), native::STREAM_SEND_FLAGS);
    // A partial send counts as a failure and is not continued: if 100 of 300 bytes were taken, the
    // result is false although the peer may receive those 100.
    return Succeeded(sent) && (sent == Length(data) || Fail(native::MESSAGE_TOO_LONG));
}

std::optional<std::size_t> Socket::receive(MutableBytes buffer, int timeoutMsec) const {
    // Running out of time gives none with `TIMED_OUT` as the cause, which keeps it apart from the
    // 0 of a peer that hung up.
    if (!WaitUntil(*this, native::Readiness::Readable, timeoutMsec)) return std::nullopt;
    const int64_t length = recv(HandleOf(*this), Chars(buffer), Length(buffer), 0);
    if (!Succeeded(length)) return std::nullopt;
    return length;
}

int Sys_StartSockets() {
    // The first result is kept, a failure included, so later calls do not try again.
    static const int result = native::Start();
    return result;
}

SocketError Sys_LastSocketError() {
    const auto* known = std::ranges::find(native::ERRORS, lastError, &native::KnownError::code);
    // A code that the table lacks becomes `Other`.
    return known == std::end(native::ERRORS) ? SocketError::Other : known->kind;
}

std::string_view NET_SocketErrorName() {
    const auto* known = std::ranges::find(native::ERRORS, lastError, &native::KnownError::code);
    // A code that the table lacks gives this text as well, so it does not prove that the last call
    // succeeded.
    return known == std::end(native::ERRORS) ? "NO ERROR" : known->name;
}

bool Sys_WaitForSockets(std::span<SocketWatch> watches, int microseconds) {
    return Succeeded(native::Wait(watches, native::Readiness::Readable, microseconds));
}

std::vector<SocketAddress> Sys_ResolveHost(std::string_view host, AddressFamily family) {
    Sys_StartSockets();
    addrinfo hints{};
    hints.ai_family = NativeFamily(family);
    // Naming one socket type keeps the resolver from listing each address once per type. The
    // addresses serve TCP as well.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    // The resolver returns its error directly, and its codes are its own. `Sys_ResolverErrorText`
    // must therefore be called before another failure replaces the value.
    lastError = getaddrinfo(std::string(host).c_str(), nullptr, &hints, &results);
    if (lastError != 0) return {};
    const ScopeGuard freeResults([&] { freeaddrinfo(results); });

    std::vector<SocketAddress> addresses;
    for (const addrinfo* result = results; result; result = result->ai_next) {
        const SocketAddress address = FromNative(*result->ai_addr);
        if (address.family != AddressFamily::None) addresses.push_back(address);
    }
    return addresses;
}

std::string Sys_ResolverErrorText() { return native::ResolverErrorText(lastError); }

void Sys_FormatHost(const SocketAddress& address, std::span<char> text) {
    Sys_StartSockets();
    const NativeAddress host = ToNative(address);
    const auto size = static_cast<socklen_t>(text.size());
    // `NI_NUMERICHOST` prevents a name lookup, which could block. `text` needs room for at least
    // one character, because a failure writes the terminator there.
    if (getnameinfo(&host.any, host.length, text.data(), size, nullptr, 0, NI_NUMERICHOST) != 0) text[0] = '\0';
}

// Does not start the socket library itself, so on Windows `Sys_StartSockets` must have run before.
std::optional<std::string> Sys_HostName() {
    std::array<char, 256> name{};
    if (!Succeeded(gethostname(name.data(), name.size()))) return std::nullopt;
    return std::string(TerminatedText(name));
}
