/*
 * Finds, adds, removes and fills entries in the server lists that lie in `cls`. A source number is
 * turned into a view that refers to the list's own slots and count, so changes through it reach
 * the client's state directly. Server answers are read from info strings into entries, and entries
 * are written back out under the same keys for the module.
 */
#include "client/browser/server_list.h"

#include "base/format.h"
#include "base/info_string.h"
#include "base/text.h"
#include "client/state.h"

ServerEntry* ServerList::find(const netAddr_t& address) const {
    for (ServerEntry& entry : used()) {
        if (NET_CompareAdrAndPort(entry.address, address)) return &entry;
    }
    return nullptr;
}

ServerEntry& ServerList::append() const {
    // The count may be `AWAITING_MASTER`, which is -1; raising it to 0 first makes the first
    // server's count 1 and not 0.
    count = std::max(count, 0) + 1;
    // `used()` is evaluated after the count has grown, so its last element is the new slot.
    return used().back();
}

// The entry must lie in this list's used part, since its index comes from its address. Afterwards
// the reference denotes the server that followed.
void ServerList::remove(const ServerEntry& entry) const {
    const std::span<ServerEntry> tail = used().subspan(&entry - slots.data());
    // With five in use and entry 2 removed, entries 3 and 4 move to 2 and 3, and the count becomes
    // 4.
    std::shift_left(tail.begin(), tail.end(), 1);
    --count;
}

std::optional<ServerList> CL_ServerList(int32_t source) {
    switch (source) {
        case SOURCE_LOCAL: return ServerList{cls.localServers, cls.numlocalservers};
        case SOURCE_GLOBAL_ALIAS:
        case SOURCE_GLOBAL: return ServerList{cls.globalServers, cls.numglobalservers};
        case SOURCE_FAVORITES: return ServerList{cls.favoriteServers, cls.numfavoriteservers};
        default: return std::nullopt;
    }
}

ServerEntry* CL_ServerAt(int32_t source, int32_t index) {
    const std::optional<ServerList> list = CL_ServerList(source);
    // The bound is the capacity and not the count, so callers may reach slots that are not in use.
    return list && IsIndex(index, std::ssize(list->slots)) ? &list->slots[index] : nullptr;
}

void CL_ResetServer(ServerEntry& entry, const netAddr_t& address) {
    // Built aside, because the old visibility is still needed and `address` may refer to the entry
    // being overwritten.
    ServerEntry fresh;
    fresh.address = address;
    fresh.ping = PING_UNMEASURED;
    fresh.visible = entry.visible;
    entry = fresh;
}

void CL_SetServerInfo(ServerEntry& entry, std::optional<std::string_view> info, int32_t ping) {
    entry.ping = ping;
    // Without an answer, the names and numbers from an earlier one stay.
    if (!info) return;
    const auto text = [&](std::string_view key) { return Info_ValueForKey(*info, key); };
    const auto number = [&](std::string_view key) { return ParseInt(text(key)); };
    entry.hostName = text("hostname");
    entry.mapName = text("mapname");
    entry.game = text("game");
    entry.netType = number("nettype");
    entry.gameType = number("gametype");
    entry.clients = number("clients");
    entry.maxClients = number("sv_maxclients");
    entry.minPing = number("minping");
    entry.maxPing = number("maxping");
    entry.punkbuster = number("punkbuster");
    entry.humanPlayers = number("g_humanplayers");
    entry.needPassword = number("g_needpass");
}

void CL_SetServerInfoByAddress(const netAddr_t& address, std::optional<std::string_view> info, int32_t ping) {
    // The alias is left out because it would visit the global list a second time. There is no
    // early exit, as a server may stand in several lists.
    for (const ServerSource source : {SOURCE_LOCAL, SOURCE_GLOBAL, SOURCE_FAVORITES}) {
        for (ServerEntry& entry : CL_ServerList(source)->used()) {
            if (NET_CompareAdrAndPort(entry.address, address)) CL_SetServerInfo(entry, info, ping);
        }
    }
}

void CL_ServerInfoString(int32_t source, int32_t index, std::span<char> out) {
    InfoString info;
    const auto text = [&](std::string_view key, std::string_view value) { Info_SetValueForKey(info, key, value); };
    // The longest value, "-2147483648", has 11 characters and fits.
    const auto number = [&](std::string_view key, int32_t value) { text(key, Formatted<16>("%i", value)); };
    if (const ServerEntry* entry = CL_ServerAt(source, index)) {
        text("hostname", entry->hostName);
        text("mapname", entry->mapName);
        number("clients", entry->clients);
        number("sv_maxclients", entry->maxClients);
        number("ping", entry->ping);
        number("minping", entry->minPing);
        number("maxping", entry->maxPing);
        text("game", entry->game);
        number("gametype", entry->gameType);
        number("nettype", entry->netType);
        text("addr", NET_AddressToTextWithPort(entry->address));
        number("punkbuster", entry->punkbuster);
        number("g_needpass", entry->needPassword);
        number("g_humanplayers", entry->humanPlayers);
    }
    // Also done when there is no entry, so the caller's buffer never keeps old text.
    Zx_strncpyz(out, info.view());
}
