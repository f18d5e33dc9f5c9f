// Starting and stopping the server, and what it asks of the engine around it.
#pragma once

#include <string_view>

#include "base/function.h"

struct botlib_api_t;
struct botlib_host_t;

struct ServerHooks {
    /// Tells the local client that a map is loading, and stops its modules.
    Hook<void()> prepareClientForMap;
    /// Disconnects the local client, if there is one, without showing the menu.
    Hook<void()> disconnectClient;
    /// `BotLibConnect`.
    Hook<const botlib_api_t*(int version, const botlib_host_t& host)> connectBotLibrary;
};
inline ServerHooks serverHooks;

/// Registers the commands and variables and connects the bot library. No server runs before the first map.
void SV_Initialize();

/// Switches the server on, for its first map.
void SV_Startup();

/// Tells the clients why, and stops the server if it runs.
void SV_Teardown(std::string_view reason);
