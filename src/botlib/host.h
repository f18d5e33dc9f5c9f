// The library's copy of the host's services, and printing through them.
#pragma once

#include "api/botlib_host.h"
#include "base/format.h"

inline botlib_host_t botHost;

template <typename... Args>
void BotPrint(botlib_print_type kind, FormatString<Args...> format, const Args&... args) {
    botHost.print(kind, Formatted<MAX_BOT_PRINT_CHARS>(format, args...));
}
