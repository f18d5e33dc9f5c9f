// The server's two records: one for as long as it runs, and one for the level.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/script_tokenizer.h"
#include "server/clients/slot.h"

struct sectorNode_t;

constexpr int MAX_MASTER_SERVERS = 5;
constexpr int MAX_ENTITY_CLUSTERS = 16;
constexpr int ENTITY_RING_SIZE = 0x8000;
constexpr int FRAME_RECORD_COUNT = 128;

/// The entities that any client may be sent in one server frame.
struct svFrameRecord_t {
    std::array<const entityState_t*, MAX_ENTITIES> visibleEntityList{};  // Into `svs.entityRing`, by number.
    int32_t serial = 0;
    int32_t firstIndex = 0;
    int32_t entityCount = 0;
};

/// All zero while no server runs.
struct svStatic_t {
    bool initialized = false;
    int32_t serverTime = 0;         // Milliseconds of game frames over all levels. It wraps.
    int32_t sendClock = 0;          // `Sys_ElapsedMsec` at the start of the snapshot pass.
    int32_t snapFlagServerBit = 0;  // `SNAPFLAG_SERVER_COUNT` or 0.

    /// A zone block. It follows `sv_maxclients` only when a map is spawned, so its size is the number to go by.
    std::span<svClient_t> slots;

    int32_t heartbeatDue = 0;
    std::array<int32_t, MAX_MASTER_SERVERS> masterResolveDue{};

    int32_t downloadRoundTime = 0;  // `Sys_ElapsedMsec` when download blocks last went out.
    int32_t downloadRoundMsec = 0;  // How long that round lasts at `sv_dlRate`.

    // The store of entity states that the snapshots of all clients share.
    int32_t entityRingSize = 0;
    std::span<entityState_t> entityRing;  // In the hunk.
    int32_t storeFree = 0;
    int32_t storeNextIndex = 0;
    int32_t nextFrameSerial = 0;
    int32_t frameSerialAtStart = 0;
    int32_t oldestFrameSerial = 0;  // The states of older records may have been overwritten.
    std::array<svFrameRecord_t, FRAME_RECORD_COUNT> frameRecords{};
    svFrameRecord_t* currentFrameRecord = nullptr;
};
inline svStatic_t svs;

/// What the server itself knows about an entity number.
struct svEntity_t {
    sectorNode_t* sectorNode = nullptr;  // Null unless linked.
    svEntity_t* nextInSector = nullptr;
    entityState_t baseline{};

    // Where the entity was at its last link.
    int32_t clusterCount = 0;
    std::array<int32_t, MAX_ENTITY_CLUSTERS> clusters{};
    int32_t lastCluster = 0;  // With the list full, the end of the range that stands for the rest; otherwise 0.
    int32_t area = 0;         // -1 for none, as is the next.
    int32_t area2 = 0;

    int32_t snapshotStamp = 0;  // Equals the level's while the entity is in the snapshot being built.
};

enum svRunState_t : int32_t { SVRS_DEAD, SVRS_LOADING, SVRS_GAME };

/// Cleared whenever a map is spawned.
struct svLevel_t {
    svRunState_t runState = SVRS_DEAD;
    bool restarting = false;  // The level is being rebuilt in place, with its clients still listening.

    int32_t levelSerial = 0;           // What clients must quote: the frame time of the last spawn or restart.
    int32_t restartedLevelSerial = 0;  // That of the last spawn.
    int32_t pakFeed = 0;               // Keys the pure checksums and the user commands.
    int32_t pakFeedSerial = 0;         // `levelSerial` when the feed was drawn.
    int32_t snapshotStamp = 0;

    std::array<std::string_view, MAX_CONFIGSTRINGS> configStrings{};  // Zone copies, or null while empty.
    std::array<svEntity_t, MAX_ENTITIES> entityInfo{};
    std::array<bool, MAX_ENTITIES> hasBaseline{};
    comParseState entityTextCursor;

    // The game module's two arrays. Read them through "server/game/entities.h".
    uint8_t* gameEntities = nullptr;
    int32_t gameEntitySize = 0;
    int32_t gameEntityCount = 0;     // Those in use.
    int32_t gameEntityCapacity = 0;  // Those that lie inside the module's memory; never fewer.
    uint8_t* gameClients = nullptr;
    int32_t gameClientSize = 0;

    int32_t levelTime = 0;
    int32_t pendingMsec = 0;  // Has passed, but does not yet make a game frame.
    int32_t restartTime = 0;  // The `levelTime` of a delayed restart; 0 for none.
};
inline svLevel_t svLevel;

/// Whether `sv_running` is set.
bool SV_IsRunning();

/// Frees the configstrings and clears `svLevel`, whose time stays unless `sv_levelTimeReset` is set.
void SV_ClearLevel();
