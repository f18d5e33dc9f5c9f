// Opening one bound, non-blocking UDP socket.
#pragma once

#include <string_view>

#include "platform/socket.h"

/// In place of a port: whichever is free.
constexpr int NET_ANY_PORT = -1;

/// An empty host stands for every interface. Failure is printed, gives a closed socket and leaves its cause in
/// `Sys_LastSocketError`.
Socket NET_IPSocket(std::string_view host, int port);
Socket NET_IP6Socket(std::string_view host, int port);
