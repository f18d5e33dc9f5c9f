// Asking a server for all its settings and players, for the console or for the menu.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "network/address.h"
#include "network/message/message.h"

/// "serverstatus".
void CL_ServerStatus_f();

/// Takes a "statusResponse", read up to the end of its first line.
void CL_ServerStatusResponse(const netAddr_t& from, msg_t& msg);

/// To be polled: asks the server, again when that is due, and is true once `out` has the answer.
/// Without `out` it gives the request up, and without an address all of them.
bool CL_ServerStatus(std::optional<std::string_view> addressText, std::optional<std::span<char>> out);
