// The system console: a window of its own on Windows, standard input and output elsewhere.
#pragma once

#include <optional>
#include <string_view>

/// The values of `viewlog`.
enum ConsoleVisibility : int { CONSOLE_HIDDEN, CONSOLE_SHOWN, CONSOLE_MINIMIZED };

/// Shows text, without its colour escapes.
void Sys_ConsolePrint(std::string_view text);

/// The lines typed since the last call, each ending with a line feed. The view lasts until the next call.
std::optional<std::string_view> Sys_TakeConsoleLine();

/// `level` is a `ConsoleVisibility`; any other value is fatal.
void Sys_ShowConsole(int level, bool quitOnClose);

/// Sets the line that says what the server is doing.
void Sys_SetConsoleStatus(std::string_view status);
