// Client slots for bots, and what the game module reads from them in place of packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// Makes the first free slot an active bot's and returns its number, or -1.
int32_t SV_BotTakeSlot();

/// A bad number is a drop error.
void SV_BotFreeClient(int32_t clientNumber);

/// Acknowledges and returns the next server command; none when there is none, or no such slot.
std::optional<std::string_view> SV_BotNextReliableCommand(int32_t clientNumber);

/// The number of one of the entities in the bot's latest snapshot; -1 beyond the last, or without such a slot.
int32_t SV_BotSnapshotEntity(int32_t clientNumber, int32_t index);
