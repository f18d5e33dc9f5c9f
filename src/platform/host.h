// What the platform layer asks of the engine above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/fixed_string.h"
#include "base/function.h"

struct PlatformHooks {
    /// The orderly end of the program, after the system or the user closed it.
    Hook<void()> quit;
    /// Gives the display back before a fatal error is shown.
    Hook<void(std::string_view reason)> shutDownClient;
    /// Waits for packets and handles them; true when any came.
    Hook<bool(int microseconds)> waitForPackets;
    /// Replaces the clock of `Sys_ElapsedMsec`; tests set the time with it.
    Hook<int32_t()> clock;
};
inline PlatformHooks platformHooks;

/// What the command line says about the console window, which exists before the engine starts.
struct ConsoleOptions {
    FixedString<256> title;  // Empty for the default.
    std::optional<int> x;
    std::optional<int> y;
};

/// What the process entry runs. Each recovers from the errors raised inside it.
struct Program {
    ConsoleOptions (*readCommandLine)(std::string_view commandLine);
    void (*start)();
    void (*runPass)();
    /// Called in place of the rest of `start` or `runPass` after a processor exception.
    void (*recoverFromCrash)(std::string_view description);
};

/// Defined by app/.
extern const Program PROGRAM;
