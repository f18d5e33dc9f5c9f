// Configstrings: the numbered texts of a level that every client keeps a copy of.
#pragma once

#include <cstdint>
#include <string_view>

struct svClient_t;

/// Stores the text and, in a running level, passes a change on. A bad index is a drop error, here and below.
void SV_SetConfigstring(int32_t index, std::string_view text);

/// The view lasts until the string changes.
std::string_view SV_GetConfigstring(int32_t index);

/// Sends one string, in pieces when it is long.
void SV_SendConfigstring(svClient_t& client, int32_t index);

/// Sends those that changed while the client was loading.
void SV_SendPendingConfigstrings(svClient_t& client);

/// Each rebuilds its configstring from the variables.
void SV_PublishServerInfo();
void SV_PublishSystemInfo();
