// Dropping a client.
#pragma once

#include <optional>
#include <string_view>

struct svClient_t;

/// Makes the slot a zombie, or frees a bot's. Without a reason nobody is told but the game module.
void SV_DisconnectSlot(svClient_t& client, std::optional<std::string_view> reason);
