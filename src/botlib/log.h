// The library's log file, for developers. While it is closed, writing costs nothing.
#pragma once

#include <cstdio>
#include <string_view>

#include "base/format.h"

/// The most that one write carries, with its terminator.
constexpr int MAX_BOT_LOG_CHARS = 4096;

/// Starts the file afresh in the current game directory, provided that the variable "log" is set.
void BotLog_Open(std::string_view fileName);

/// Each closes the file if one is open.
void BotLog_Close();
inline void BotLog_Shutdown() { BotLog_Close(); }

/// Null while no file is open.
std::FILE* BotLog_File();

void BotLog_Flush();

/// The workers of the templates below.
void BotLog_WriteText(std::string_view text);
void BotLog_WriteStampedText(std::string_view text);

/// Writes the text as it is, and flushes.
template <typename... Args>
void BotLog_Write(FormatString<Args...> format, const Args&... args) {
    if (BotLog_File()) BotLog_WriteText(Formatted<MAX_BOT_LOG_CHARS>(format, args...));
}

/// Writes the text as a line, after a running number and the library's time.
template <typename... Args>
void BotLog_WriteStamped(FormatString<Args...> format, const Args&... args) {
    if (BotLog_File()) BotLog_WriteStampedText(Formatted<MAX_BOT_LOG_CHARS>(format, args...));
}
