// The terminal's settings while the engine edits the line itself, and their return on every way out.
#pragma once

#include <csignal>
#include <string_view>

/// Takes the edit line off the row that it stands on, leaving the cursor at the row's start.
constexpr std::string_view TERMINAL_ERASE_LINE = "\r\x1b[K";

/// Turns off the terminal's own line editing and echo, keeping the keys that send signals. Afterwards the settings
/// come back at exit, on a signal that ends or stops the process, and through `Sys_LeaveRawMode`; a stopped process
/// that continues in the foreground takes the line over again. False when the terminal refuses.
bool Sys_EnterRawMode(int terminal);

/// Gives the terminal its settings back, once. Safe in a signal handler.
void Sys_LeaveRawMode();

/// Set when the edit line must be drawn again, after the process continued. Cleared by the reader.
inline volatile std::sig_atomic_t terminalRedrawWanted = 0;

/// Set while the edit line stands on the screen, so that leaving raw mode can erase it.
inline volatile std::sig_atomic_t terminalLineShown = 0;
