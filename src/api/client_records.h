// What the client tells its two modules about the connection and the level. Every layout here is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/game_state.h"
#include "base/fixed_string.h"
#include "base/limits.h"

/// In the order in which a connection passes through them.
enum clConnState_t : int32_t {
    CONNSTATE_UNINITIALIZED,
    CONNSTATE_DISCONNECTED,
    CONNSTATE_REQUESTING_CHALLENGE = 3,
    CONNSTATE_REQUESTING_CONNECT,
    CONNSTATE_CONNECTED,  // The channel is open; the gamestate or a download is awaited.
    CONNSTATE_LOADING,
    CONNSTATE_AWAITING_SNAPSHOT,
    CONNSTATE_IN_GAME,
    CONNSTATE_CINEMATIC,  // A film has the whole screen. There is no connection.
};

/// The level's configstrings.
struct gamestatePool_t {
    std::array<int32_t, MAX_CONFIGSTRINGS> offsets;  // Into `chars`; 0 for an empty text.
    std::array<char, MAX_GAMESTATE_CHARS> chars;
    int32_t used;

    /// Terminated. `index` must be below `MAX_CONFIGSTRINGS`.
    std::string_view operator[](int32_t index) const { return &chars[offsets[index]]; }
};
static_assert(sizeof(gamestatePool_t) == 20100);

constexpr int MAX_SNAPSHOT_ENTITIES_SHOWN = 256;

struct cgSnapshot_t {
    int32_t snapFlags;
    int32_t ping;
    int32_t serverTime;
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areamask;
    playerState_t ps;
    int32_t numEntities;
    std::array<entityState_t, MAX_SNAPSHOT_ENTITIES_SHOWN> entities;
    int32_t moduleData;             // The module's own; never written.
    int32_t serverCommandSequence;  // The last command that had arrived with the snapshot.
};
static_assert(sizeof(cgSnapshot_t) == 53772 && offsetof(cgSnapshot_t, entities) == 516);

struct uiClientState_t {
    clConnState_t connState;
    int32_t connectPacketCount;
    int32_t clientNum;
    FixedString<MAX_STRING_CHARS> servername;
    FixedString<MAX_STRING_CHARS> reserved;       // Always empty.
    FixedString<MAX_STRING_CHARS> serverMessage;  // What the server last printed, such as why it refuses.
};
static_assert(sizeof(uiClientState_t) == 3084);
