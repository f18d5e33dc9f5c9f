// Where Winsock differs from BSD sockets. In the engine, only "platform/socket.cpp" includes this.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/native_socket_types.h"

namespace native {

using Handle = SOCKET;

// Winsock reports a non-blocking connect that is under way as WSAEWOULDBLOCK, where BSD sockets
// say EINPROGRESS.
constexpr int CONNECTING = WSAEWOULDBLOCK;
constexpr int TIMED_OUT = WSAETIMEDOUT;
constexpr int MESSAGE_TOO_LONG = WSAEMSGSIZE;
// Windows raises no signal when a stream's peer is gone, so a send needs no flag to suppress one.
constexpr int STREAM_SEND_FLAGS = 0;

// Only the entries with a third member name a SocketError of their own; the others take the
// default of KnownError and differ just by code and name.
inline constexpr KnownError ERRORS[] = {
    {WSAEINTR, "WSAEINTR"},
    {WSAEBADF, "WSAEBADF"},
    {WSAEACCES, "WSAEACCES"},
    {WSAEFAULT, "WSAEFAULT"},
    {WSAEINVAL, "WSAEINVAL"},
    {WSAEMFILE, "WSAEMFILE"},
    {WSAEWOULDBLOCK, "WSAEWOULDBLOCK", SocketError::WouldBlock},
    {WSAEINPROGRESS, "WSAEINPROGRESS"},
    {WSAEALREADY, "WSAEALREADY"},
    {WSAENOTSOCK, "WSAENOTSOCK"},
    {WSAEDESTADDRREQ, "WSAEDESTADDRREQ"},
    {WSAEMSGSIZE, "WSAEMSGSIZE"},
    {WSAEPROTOTYPE, "WSAEPROTOTYPE"},
    {WSAENOPROTOOPT, "WSAENOPROTOOPT"},
    {WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT"},
    {WSAESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT"},
    {WSAEOPNOTSUPP, "WSAEOPNOTSUPP"},
    {WSAEPFNOSUPPORT, "WSAEPFNOSUPPORT"},
    {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT", SocketError::FamilyNotSupported},
    {WSAEADDRINUSE, "WSAEADDRINUSE"},
    {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL", SocketError::AddressNotAvailable},
    {WSAENETDOWN, "WSAENETDOWN"},
    {WSAENETUNREACH, "WSAENETUNREACH"},
    {WSAENETRESET, "WSAENETRESET"},
    {WSAECONNABORTED, "WSAECONNABORTED"},
    {WSAECONNRESET, "WSAECONNRESET", SocketError::ConnectionReset},
    {WSAENOBUFS, "WSAENOBUFS"},
    {WSAEISCONN, "WSAEISCONN"},
    {WSAENOTCONN, "WSAENOTCONN"},
    {WSAESHUTDOWN, "WSAESHUTDOWN"},
    {WSAETOOMANYREFS, "WSAETOOMANYREFS"},
    {WSAETIMEDOUT, "WSAETIMEDOUT"},
    {WSAECONNREFUSED, "WSAECONNREFUSED"},
    {WSAELOOP, "WSAELOOP"},
    {WSAENAMETOOLONG, "WSAENAMETOOLONG"},
    {WSAEHOSTDOWN, "WSAEHOSTDOWN"},
    {WSASYSNOTREADY, "WSASYSNOTREADY"},
    {WSAVERNOTSUPPORTED, "WSAVERNOTSUPPORTED"},
    {WSANOTINITIALISED, "WSANOTINITIALISED"},
    {WSAEDISCON, "WSAEDISCON"},
    {WSAHOST_NOT_FOUND, "WSAHOST_NOT_FOUND", SocketError::HostNotFound},
    {WSATRY_AGAIN, "WSATRY_AGAIN"},
    {WSANO_RECOVERY, "WSANO_RECOVERY"},
    {WSANO_DATA, "WSANO_DATA"},
};

// Must succeed before the other socket calls. WSAStartup returns its error directly, 0 for
// success, because WSAGetLastError cannot be relied on until the library has started.
inline int Start() {
    WSADATA library;
    return WSAStartup(MAKEWORD(2, 0), &library);
}

// A later Winsock call may replace the thread's error, so read it straight after the call that
// failed.
inline int LastError() { return WSAGetLastError(); }
// The text lies in a static buffer that a later call overwrites; the std::string copies it out.
inline std::string ResolverErrorText(int error) { return gai_strerrorA(error); }

/// A child process, such as the video encoder, must not inherit the socket and keep its port taken.
inline Handle Open(int family, int type) {
    const Handle handle = socket(family, type, 0);
    if (handle != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
    return handle;
}

// A SOCKET is not a file descriptor of the C runtime, so _close would not do.
inline void Close(Handle handle) { closesocket(handle); }

inline int MakeNonBlocking(Handle handle) {
    u_long on = 1;
    return ioctlsocket(handle, FIONBIO, &on);
}

/// Marks the sockets that are ready; negative on failure.
inline int Wait(std::span<SocketWatch> watches, Readiness wanted, int64_t microseconds) {
    // Winsock's fd_set is a list of handles and not a bit mask, which is why select ignores its
    // first argument, passed as 0 below.
    fd_set ready{};
    for (const SocketWatch& watch : watches) {
        if (*watch.socket) FD_SET(static_cast<Handle>(watch.socket->handle()), &ready);
    }
    // A failed connection shows as an exception, and never as writable.
    fd_set failed = wanted == Readiness::Connected ? ready : fd_set{};
    // Whole seconds and the rest go in separately: 2,500,000 microseconds become 2 and 500,000.
    timeval timeout{static_cast<long>(microseconds / 1'000'000), static_cast<long>(microseconds % 1'000'000)};
    const int result = wanted == Readiness::Readable ? select(0, &ready, nullptr, nullptr, &timeout)
                                                     : select(0, nullptr, &ready, &failed, &timeout);
    for (SocketWatch& watch : watches) {
        const auto handle = static_cast<Handle>(watch.socket->handle());
        // On success select has cut the sets down to the sockets that are ready, so membership is
        // the answer. After a timeout or a failure the result is not positive, and no watch is
        // marked, whatever the sets still hold.
        watch.ready = result > 0 && (FD_ISSET(handle, &ready) || FD_ISSET(handle, &failed));
    }
    return result;
}

}  // namespace native
