// The engine's one exception, and how code below core/ prints and raises errors.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/format.h"
#include "base/function.h"

/// Values other than these, which a module may pass, act as `ERR_FATAL`.
enum errorKind_t : int32_t {
    ERR_FATAL,                   // End the program.
    ERR_DROP,                    // Abandon the current game and go on.
    ERR_DISCONNECTED_BY_SERVER,  // The server ended the connection.
    ERR_LOCAL_DISCONNECT,        // Unwind after the user's own disconnect.
};

/// Thrown by `Com_RaiseError`, which keeps the text, and caught by the recovery point in app/.
/// It must never pass through foreign frames: catch it at that boundary and throw it again beyond.
struct EngineError {
    errorKind_t kind;
};

/// Connects base/ and api/ to the engine's print and error routines.
struct BaseHooks {
    Hook<void(std::string_view text)> print;
    Hook<void(errorKind_t kind, std::string_view text)> raiseError;
};
inline BaseHooks baseHooks;

/// `Com_Print` for base/ and api/.
template <typename... Args>
void Base_Print(FormatString<Args...> format, const Args&... args) {
    baseHooks.print(Formatted<8192>(format, args...));
}

/// `Com_RaiseError` for base/ and api/.
template <typename... Args>
[[noreturn]] void Base_RaiseError(errorKind_t kind, FormatString<Args...> format, const Args&... args) {
    baseHooks.raiseError(kind, Formatted<1024>(format, args...));
    throw EngineError{kind};
}
