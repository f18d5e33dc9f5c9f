// Surviving processor exceptions.
#pragma once

#include <optional>
#include <string_view>

#include "base/function.h"

struct CrashHooks {
    /// Gives the desktop its gamma ramp back and hides a fullscreen window.
    Hook<void()> restoreDisplay;
};
inline CrashHooks crashHooks;

/// Runs `work`. After a processor exception on this thread, abandons its frames without unwinding them, since a
/// fault can strike where the compiler expects no exception, and returns a description.
std::optional<std::string_view> Sys_RunCatchingCrashes(void (*work)());

/// Installs the filter that the function above relies on.
void Sys_InstallExceptionFilter();
