// A thin layer over the system's sockets and name resolver. A call that fails leaves its cause in
// `Sys_LastSocketError`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"

enum class AddressFamily { None, Ipv4, Ipv6 };

/// In network order. An IPv4 host takes the first four bytes, and the others are 0.
using HostBytes = std::array<uint8_t, 16>;

struct SocketAddress {
    AddressFamily family = AddressFamily::None;
    HostBytes host{};
    uint16_t port = 0;
    uint32_t scopeId = 0;

    bool operator==(const SocketAddress&) const = default;
};

struct MulticastGroup {
    HostBytes address{};
    uint32_t interfaceIndex = 0;  // 0 lets the system choose.
};

struct Datagram {
    SocketAddress from;
    std::size_t length = 0;  // That of the buffer when the datagram was cut.
};

/// Owns one socket, or none when it is closed.
class Socket {
public:
    Socket() = default;
    Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, CLOSED)) {}
    Socket& operator=(Socket other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Socket();

    static Socket Udp(AddressFamily family);
    static Socket Tcp(AddressFamily family);

    explicit operator bool() const { return handle_ != CLOSED; }
    intptr_t handle() const { return handle_; }

    bool makeNonBlocking() const;
    bool allowBroadcast() const;
    bool restrictToIpv6() const;
    bool bind(const SocketAddress& address) const;
    SocketAddress localAddress() const;

    bool sendMulticastThrough(uint32_t interfaceIndex) const;
    bool join(const MulticastGroup& group) const;
    bool leave(const MulticastGroup& group) const;

    bool sendTo(Bytes datagram, const SocketAddress& to) const;
    std::optional<Datagram> receiveFrom(MutableBytes buffer) const;

    /// For a non-blocking TCP socket. `send` is for the little that the system takes at once, and `receive` gives 0
    /// once the peer has hung up.
    bool connect(const SocketAddress& to, int timeoutMsec) const;
    bool send(Bytes data) const;
    std::optional<std::size_t> receive(MutableBytes buffer, int timeoutMsec) const;

private:
    static constexpr intptr_t CLOSED = -1;
    static Socket Open(AddressFamily family, int type);

    intptr_t handle_ = CLOSED;
};

/// The causes that callers tell apart.
enum class SocketError { Other, WouldBlock, ConnectionReset, AddressNotAvailable, FamilyNotSupported, HostNotFound };

/// Starts the socket library, once. Returns 0, or the library's error code.
int Sys_StartSockets();

SocketError Sys_LastSocketError();

/// The name that Winsock has for the last error, on any system.
std::string_view NET_SocketErrorName();

struct SocketWatch {
    const Socket* socket;
    bool ready = false;
};
constexpr std::size_t MAX_SOCKET_WATCHES = 4;

/// Waits until any of the open sockets has something to read, and marks those. Running out of time is no failure.
bool Sys_WaitForSockets(std::span<SocketWatch> watches, int microseconds);

/// The host's addresses of one family, or of both for `None`; empty on failure. Looking up a name blocks.
std::vector<SocketAddress> Sys_ResolveHost(std::string_view host, AddressFamily family);

/// The resolver's own words for why it has just failed.
std::string Sys_ResolverErrorText();

/// The host in numbers; empty when the system cannot format it.
void Sys_FormatHost(const SocketAddress& address, std::span<char> text);

std::optional<std::string> Sys_HostName();
