// The bot library's one entry.
#pragma once

#include "api/botlib.h"

/// Copies the host's table and returns the library's, which lasts as long as the program. Null for another version.
const botlib_api_t* BotLibConnect(int version, const botlib_host_t& host);
