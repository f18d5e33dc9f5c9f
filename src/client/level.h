// Everything that the client holds about the current level. A gamestate starts it afresh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "api/client_records.h"
#include "base/path.h"
#include "base/ring.h"
#include "network/protocol.h"

/// The user commands that prediction can replay.
constexpr int USERCMD_BACKUP = 64;

/// Room for the entities of every remembered snapshot.
constexpr int MAX_PARSE_ENTITIES = PACKET_BACKUP * MAX_SNAPSHOT_ENTITIES_SHOWN;

constexpr int MAX_JOYSTICK_AXES = 6;

/// The ping of a snapshot that answers no remembered packet.
constexpr int32_t UNKNOWN_PING = 999;

/// One received snapshot.
struct snapFrame_t {
    bool valid;
    int32_t snapFlags;
    int32_t serverTime;
    int32_t messageNum;
    int32_t deltaNum;  // The message that it was a delta from, or -1.
    int32_t ping;
    int32_t areamaskLength;
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areamask;
    playerState_t ps;
    int32_t numEntities;
    int32_t parseEntitiesNum;  // Its first entity in `cl.parseEntities`.
    int32_t serverCommandNum;  // The last server command that had arrived with it.
};

/// What is remembered of a packet sent to the server.
struct SentPacket {
    int32_t cmdNumber;   // Of the newest user command.
    int32_t serverTime;  // Of that command.
    int32_t realtime;
};

struct ClientLevel {
    int32_t timeoutcount;  // Frames in a row that found the server silent for too long.
    snapFrame_t snap;      // The newest valid one.

    int32_t serverTime;           // The moment that this frame shows.
    int32_t lastShownServerTime;  // `serverTime` does not go back behind it.
    int32_t oldFrameServerTime;   // The newest snapshot's time a frame ago.
    int32_t timeDelta;            // Server time less `cls.realtime`.
    bool extrapolating;           // A frame has caught up with the newest snapshot since the delta was last adjusted.
    bool newSnapshots;

    gamestatePool_t gameState;
    GamePath mapname;          // Such as "maps/yard.bsp".
    int32_t parseEntitiesNum;  // The next place in `parseEntities`.

    std::array<int32_t, 2> mouseX;  // The motion of this frame and the last.
    std::array<int32_t, 2> mouseY;
    int32_t mouseSlot;  // Which of the two is being filled.
    std::array<int32_t, MAX_JOYSTICK_AXES> joyAxis;
    int32_t cgameWeapon;
    float cgameSensitivity;
    SequenceRing<usercmd_t, USERCMD_BACKUP> userCmds;
    int32_t userCmdNumber;                               // Of the newest.
    SequenceRing<SentPacket, PACKET_BACKUP> outPackets;  // By the channel's outgoing sequence.
    Vec3 viewAngles;

    int32_t serverId;
    SequenceRing<snapFrame_t, PACKET_BACKUP> snapshots;  // By message number.
    std::array<entityState_t, MAX_ENTITIES> entityBaselines;
    SequenceRing<entityState_t, MAX_PARSE_ENTITIES> parseEntities;
    std::array<bool, MAX_ENTITIES> baselineValid;

    /// Entity `index` of the snapshot, as long as newer ones have not taken its place.
    const entityState_t& entityOf(const snapFrame_t& frame, int32_t index) const {
        return parseEntities[int64_t{frame.parseEntitiesNum} + index];
    }
};
inline ClientLevel cl;

/// In place, since the record is larger than a stack.
inline void CL_ClearLevelState() { std::construct_at(&cl); }
