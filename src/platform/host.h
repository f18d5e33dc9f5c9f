// What the platform layer asks of the engine above it.
#pragma once

#include <string_view>

#include "base/function.h"

struct PlatformHooks {
    /// The orderly end of the program, after the system or the user closed it.
    Hook<void()> quit;
    /// Gives the display back before a fatal error is shown.
    Hook<void(std::string_view reason)> shutDownClient;
    /// Waits for packets and handles them; true when any came.
    Hook<bool(int microseconds)> waitForPackets;
};
inline PlatformHooks platformHooks;
