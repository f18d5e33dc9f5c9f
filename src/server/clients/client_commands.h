// Reliable commands from a client: the server's own, and those that go on to the game module.
#pragma once

#include <string_view>

struct svClient_t;

/// False when the command must wait, and with it the rest of its message.
bool SV_RunClientCommand(svClient_t& client, std::string_view text);
