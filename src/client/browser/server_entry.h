// What the browser knows about one server.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/fixed_string.h"
#include "network/address.h"

constexpr int MAX_GLOBAL_SERVERS = 4096;
constexpr int MAX_OTHER_SERVERS = 128;

/// Values of `ping` that are no round-trip time.
constexpr int32_t PING_UNMEASURED = -1;
constexpr int32_t PING_UNANSWERED = 0;

/// The count of the global list from a query until its first answer.
constexpr int32_t AWAITING_MASTER = -1;

/// The lists, as the user-interface module numbers them.
enum ServerSource : int32_t {
    SOURCE_LOCAL,
    SOURCE_GLOBAL_ALIAS,  // The global list, which cannot be pinged under this number.
    SOURCE_GLOBAL,
    SOURCE_FAVORITES,
};

/// Also the record of the cache file.
struct ServerEntry {
    netAddr_t address;
    FixedString<32> hostName;
    FixedString<32> mapName;
    FixedString<32> game;
    int32_t netType = 0;
    int32_t gameType = 0;
    int32_t clients = 0;
    int32_t maxClients = 0;
    int32_t minPing = 0;
    int32_t maxPing = 0;
    int32_t ping = 0;
    int32_t visible = 0;  // The module's own: only these servers are pinged.
    int32_t punkbuster = 0;
    int32_t humanPlayers = 0;
    int32_t needPassword = 0;
};
static_assert(sizeof(ServerEntry) == 168 && offsetof(ServerEntry, ping) == 148);
