// The three lists of servers, which lie in `cls`.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "client/browser/server_entry.h"

/// A view of one list.
struct ServerList {
    std::span<ServerEntry> slots;  // Those beyond the count keep what they last held.
    int32_t& count;

    std::span<ServerEntry> used() const { return slots.first(std::max(count, 0)); }
    bool full() const { return used().size() == slots.size(); }

    /// Null when no used entry has this address and port.
    ServerEntry* find(const netAddr_t& address) const;

    /// Takes the next slot into use as it is. The list must not be full.
    ServerEntry& append() const;

    /// The later entries move down.
    void remove(const ServerEntry& entry) const;
};

/// None for a number that is no `ServerSource`.
std::optional<ServerList> CL_ServerList(int32_t source);

/// Any slot of the list, used or not; null when there is no such list or slot.
ServerEntry* CL_ServerAt(int32_t source, int32_t index);

/// Makes the entry that of a server about which nothing is known yet. Its visibility stays.
void CL_ResetServer(ServerEntry& entry, const netAddr_t& address);

/// Sets the ping, and the rest from a server's answer when one is given.
void CL_SetServerInfo(ServerEntry& entry, std::optional<std::string_view> info, int32_t ping);

/// The same for the server's entries in all three lists.
void CL_SetServerInfoByAddress(const netAddr_t& address, std::optional<std::string_view> info, int32_t ping);

/// An entry as an info string; empty when there is no such slot. `out` must have room for a terminator.
void CL_ServerInfoString(int32_t source, int32_t index, std::span<char> out);
