// The text console window: a dedicated server's interface, and where any fatal error is shown.
#pragma once

#include <string_view>

#include "platform/host.h"

/// When it fails there is no window, and every other console function does nothing.
void Sys_CreateConsole(const ConsoleOptions& options);
void Sys_DestroyConsole();

/// Replaces the input field by the blinking message. False when there is no window to show it in.
bool Sys_ShowConsoleError(std::string_view message);
