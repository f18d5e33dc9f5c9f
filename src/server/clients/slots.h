// The array of client slots, and the small things that every part of the server asks of a slot.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/state.h"

/// Allocates `sv_maxclients` free slots.
void SV_CreateSlots();

/// Follows a changed `sv_maxclients`, raising it as far as needed for every client to keep its number.
void SV_ResizeSlots();

void SV_FreeSlots();

/// Frees the slot's queued messages and ends its download.
void SV_ReleaseSlotBuffers(svClient_t& client);

/// Releases the slot's buffers and makes it as new.
void SV_ClearSlot(svClient_t& client);

/// The slot of a number from outside, whatever its state; null when there is no such slot.
svClient_t* SV_FindSlot(int32_t clientNumber);

inline int32_t SV_ClientNumber(const svClient_t& client) { return static_cast<int32_t>(&client - svs.slots.data()); }

/// The slots above `CS_ZOMBIE`, bots included.
int32_t SV_ConnectedCount();

/// Makes the client's next snapshot due at once.
void SV_SnapshotSoon(svClient_t& client);

/// Stores the info string and the name in it, without checking either. A bad number is a drop error, here and below.
void SV_SetUserinfo(int32_t clientNumber, std::string_view text);
std::string_view SV_GetUserinfo(int32_t clientNumber);
