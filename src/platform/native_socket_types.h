// The types in which each system's "native_sockets.h" answers "platform/socket.cpp".
#pragma once

#include <string_view>

#include "platform/socket.h"

namespace native {

/// What to wait for. A connection that has failed counts as `Connected` too.
enum class Readiness { Readable, Connected };

struct KnownError {
    int code;
    std::string_view name;
    SocketError kind = SocketError::Other;
};

}  // namespace native
