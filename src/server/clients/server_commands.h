// Reliable commands from the server, which are sent again with every message until the client acknowledges them.
#pragma once

#include <string_view>

#include "base/format.h"

struct svClient_t;

/// Does nothing for a client that still waits for its gamestate. Drops one that has too many unacknowledged.
void SV_QueueServerCommand(svClient_t& client, std::string_view text);

/// The worker of the template below.
void SV_vSendCommandText(svClient_t* client, const FormatRequest& request);

/// Queues a command for the client, or with null for all. One of the full length reaches only those that can take it.
template <typename... Args>
void SV_SendCommandText(svClient_t* client, FormatString<Args...> format, const Args&... args) {
    SV_vSendCommandText(client, {format.text, {FormatArg(args)...}});
}
