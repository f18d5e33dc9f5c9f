// Where BSD sockets differ from Winsock. In the engine, only "platform/socket.cpp" includes this.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_socket_types.h"

namespace native {

using Handle = int;

constexpr int CONNECTING = EINPROGRESS;
constexpr int TIMED_OUT = ETIMEDOUT;
constexpr int MESSAGE_TOO_LONG = EMSGSIZE;
/// Without it, a peer that has hung up would end the process with a signal.
constexpr int STREAM_SEND_FLAGS = MSG_NOSIGNAL;

/// The resolver's codes are negative, so they fit into one table with the others.
inline constexpr KnownError ERRORS[] = {
    {EINTR, "WSAEINTR"},
    {EBADF, "WSAEBADF"},
    {EACCES, "WSAEACCES"},
    {EFAULT, "WSAEFAULT"},
    {EINVAL, "WSAEINVAL"},
    {EMFILE, "WSAEMFILE"},
    {EWOULDBLOCK, "WSAEWOULDBLOCK", SocketError::WouldBlock},
    {EINPROGRESS, "WSAEINPROGRESS"},
    {EALREADY, "WSAEALREADY"},
    {ENOTSOCK, "WSAENOTSOCK"},
    {EDESTADDRREQ, "WSAEDESTADDRREQ"},
    {EMSGSIZE, "WSAEMSGSIZE"},
    {EPROTOTYPE, "WSAEPROTOTYPE"},
    {ENOPROTOOPT, "WSAENOPROTOOPT"},
    {EPROTONOSUPPORT, "WSAEPROTONOSUPPORT"},
    {ESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT"},
    {EOPNOTSUPP, "WSAEOPNOTSUPP"},
    {EPFNOSUPPORT, "WSAEPFNOSUPPORT"},
    {EAFNOSUPPORT, "WSAEAFNOSUPPORT", SocketError::FamilyNotSupported},
    {EADDRINUSE, "WSAEADDRINUSE"},
    {EADDRNOTAVAIL, "WSAEADDRNOTAVAIL", SocketError::AddressNotAvailable},
    {ENETDOWN, "WSAENETDOWN"},
    {ENETUNREACH, "WSAENETUNREACH"},
    {ENETRESET, "WSAENETRESET"},
    {ECONNABORTED, "WSAECONNABORTED"},
    {ECONNRESET, "WSAECONNRESET", SocketError::ConnectionReset},
    {ENOBUFS, "WSAENOBUFS"},
    {EISCONN, "WSAEISCONN"},
    {ENOTCONN, "WSAENOTCONN"},
    {ESHUTDOWN, "WSAESHUTDOWN"},
    {ETOOMANYREFS, "WSAETOOMANYREFS"},
    {ETIMEDOUT, "WSAETIMEDOUT"},
    {ECONNREFUSED, "WSAECONNREFUSED"},
    {ELOOP, "WSAELOOP"},
    {ENAMETOOLONG, "WSAENAMETOOLONG"},
    {EHOSTDOWN, "WSAEHOSTDOWN"},
    {EPIPE, "WSAEDISCON"},
    {EAI_NONAME, "WSAHOST_NOT_FOUND", SocketError::HostNotFound},
    {EAI_AGAIN, "WSATRY_AGAIN"},
    {EAI_FAIL, "WSANO_RECOVERY"},
    {EAI_NODATA, "WSANO_DATA"},
};

inline int Start() { return 0; }
inline int LastError() { return errno; }
inline std::string ResolverErrorText(int error) { return gai_strerror(error); }

inline Handle Open(int family, int type) { return socket(family, type | SOCK_CLOEXEC, 0); }
inline void Close(Handle handle) { close(handle); }

inline int MakeNonBlocking(Handle handle) {
    int on = 1;
    return ioctl(handle, FIONBIO, &on);
}

/// Marks the sockets that are ready; negative on failure. `select` would not do, since with many archives open a
/// descriptor can lie beyond its sets.
inline int Wait(std::span<SocketWatch> watches, Readiness wanted, int64_t microseconds) {
    const short events = wanted == Readiness::Readable ? POLLIN : POLLOUT;
    std::array<pollfd, MAX_SOCKET_WATCHES> polled{};
    for (std::size_t i = 0; i < watches.size(); ++i)
        polled.at(i) = {static_cast<Handle>(watches[i].socket->handle()), events};

    const timespec timeout{microseconds / 1'000'000, microseconds % 1'000'000 * 1000};
    const int result = ppoll(polled.data(), watches.size(), &timeout, nullptr);
    for (std::size_t i = 0; i < watches.size(); ++i) watches[i].ready = polled[i].revents != 0;
    return result < 0 && errno == EINTR ? 0 : result;
}

}  // namespace native
