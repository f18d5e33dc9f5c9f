// The one way that text reaches the user: both consoles and the log, or a remote console in their place.
#pragma once

#include <span>
#include <string_view>

#include "base/format.h"
#include "base/function.h"

/// The most that one print carries, with its terminator.
constexpr int MAX_PRINT_CHARS = 8192;

struct PrintHooks {
    Hook<void(std::string_view text)> toGameConsole;
    /// Replaces the system console; tests capture output with it.
    Hook<void(std::string_view text)> toSystemConsole;
};
inline PrintHooks printHooks;

/// Prints text as it is.
void Com_PrintText(std::string_view text);

/// Whether `developer` is on.
bool Com_IsDeveloper();

template <typename... Args>
void Com_Print(FormatString<Args...> format, const Args&... args) {
    Com_PrintText(Formatted<MAX_PRINT_CHARS>(format, args...));
}

/// Prints, in the developer's colour, only while `developer` is on.
template <typename... Args>
void Com_DevPrint(FormatString<Args...> format, const Args&... args) {
    if (Com_IsDeveloper()) Com_Print("^5%s", Formatted<MAX_PRINT_CHARS>(format, args...));
}

/// Collects all output in `buffer` and hands it to `flush` when full and on closing. The error recovery closes the
/// redirect after unwinding, so the buffer must not lie on the stack.
void Com_OpenPrintRedirect(std::span<char> buffer, void (*flush)(std::string_view text));
void Com_ClosePrintRedirect();
