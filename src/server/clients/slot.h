// The record of one client: its place in the game, its reliable commands, its snapshots and its download.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "api/files.h"
#include "api/game_entity.h"
#include "base/info_string.h"
#include "base/path.h"
#include "network/channel/channel.h"
#include "server/queries/rate_limit.h"

struct queuedMessage_t;

constexpr int MAX_SNAPSHOT_ENTITIES = 256;
constexpr int MAX_NAME_LENGTH = 32;
constexpr int MAX_PING = 999;
constexpr int DOWNLOAD_WINDOW_BLOCKS = 48;
constexpr int DOWNLOAD_BLOCK_BYTES = 1024;

/// In the order in which a client passes through them, but for the zombie.
enum clientSlotState_t : int32_t {
    CS_FREE,
    CS_ZOMBIE,     // Dropped. Packets from its address are still taken in, and sunk.
    CS_CONNECTED,  // Accepted, and waiting for the gamestate.
    CS_PRIMED,     // Has been sent the gamestate, and is loading.
    CS_ACTIVE,     // In the world.
};

/// The stamp of a frame that shows nothing of this level: older than all, and so never a base for a delta.
constexpr int32_t NO_FRAME_SERIAL = -1;

/// One snapshot as a client was sent it.
struct svClientFrame_t {
    int32_t areaByteCount = 0;
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areaMask{};  // A set bit is an area that cannot be seen.
    playerState_t playerState{};
    int32_t entityCount = 0;
    int32_t sentAt = 0;   // By `Sys_ElapsedMsec`, as is the next.
    int32_t ackedAt = 0;  // 0 until the client acknowledges it.
    int32_t sentBytes = 0;
    int32_t entityStamp = NO_FRAME_SERIAL;  // The serial of the frame record that `entities` point into.
    std::array<const entityState_t*, MAX_SNAPSHOT_ENTITIES> entities{};  // In ascending number.
};

/// Nothing points into a slot, not even the slot itself, so that it can be moved. Times are by `svs.serverTime`.
struct svClient_t {
    clientSlotState_t state = CS_FREE;
    InfoString userinfo;

    ReliableCommands reliableCommands;
    int32_t reliableSequence = 0;     // Of the newest command queued.
    int32_t reliableAcknowledge = 0;  // Of the newest one that the client has.
    int32_t reliableSent = 0;         // Of the newest one that has been in a message.
    int32_t lastAckedMessage = 0;
    int32_t gamestateMessage = 0;  // The message that carried the gamestate; -1 when none has.
    int32_t challenge = 0;

    usercmd_t lastUsercmd{};
    int32_t lastClientCommand = 0;
    FixedString<MAX_STRING_CHARS> lastClientCommandText;
    gameEntity_t* gameEntity = nullptr;  // Null until the present game module has one for the client.
    FixedString<MAX_NAME_LENGTH> name;

    GamePath downloadName;  // Empty unless a download is under way.
    fsHandle_t downloadFile = 0;
    int32_t downloadSize = 0;
    int32_t downloadCount = 0;                                      // Bytes read so far.
    int32_t downloadClientBlock = 0;                                // The next block to be acknowledged.
    int32_t downloadCurrentBlock = 0;                               // The next block to read.
    int32_t downloadXmitBlock = 0;                                  // The next block to send.
    std::array<uint8_t*, DOWNLOAD_WINDOW_BLOCKS> downloadBlocks{};  // Zone blocks.
    std::array<int32_t, DOWNLOAD_WINDOW_BLOCKS> downloadBlockSize{};
    bool downloadEOF = false;
    int32_t downloadSendTime = 0;

    int32_t deltaMessage = 0;  // The base of the next snapshot; -1 for none.
    int32_t lastPacketTime = 0;
    int32_t lastConnectTime = 0;
    int32_t slotChangeTime = 0;  // Of the last connect or drop. A newcomer takes the slot that has rested longest.
    int32_t lastSnapshotTime = 0;
    bool rateDelayed = false;  // The last snapshot that was due had to wait.
    int32_t timeoutCount = 0;  // Frames in a row that found the client silent for too long.
    std::array<svClientFrame_t, PACKET_BACKUP> frames{};
    int32_t ping = 0;
    int32_t rate = 0;  // Bytes a second; 0 for no limit.
    int32_t snapshotMsec = 0;
    bool pureAuthentic = false;
    bool gotPureCheck = false;

    netchan_t netchan;
    queuedMessage_t* queueHead = nullptr;  // Messages that wait for an earlier one's fragments; zone blocks.
    queuedMessage_t* queueTail = nullptr;  // The last of them.

    int32_t levelTimeBase = 0;  // Keeps the client's clock running forward until it has the new level's gamestate.
    std::bitset<MAX_CONFIGSTRINGS> csUpdated;  // What changed while the client was primed.
    bool legacyProtocol = false;
    LeakyBucket commandBucket;
    LeakyBucket userinfoBucket;
    LeakyBucket gamestateBucket;
    bool longCommands = false;  // Can take server commands of the full length.
    bool awaitingFirstMessage = false;
    bool isLeaving = false;  // Its drop is under way.
    FixedString<8> tld;      // The country's code; "**" on the local network.
    std::string_view countryName;

    bool isConnected() const { return state >= CS_CONNECTED; }
    bool isBot() const { return netchan.remoteAddress.type == ADR_BOT; }
    bool isConnectedHuman() const { return isConnected() && !isBot(); }
    bool isLoopback() const { return NET_IsLoopback(netchan.remoteAddress); }
    bool isDownloading() const { return !downloadName.empty(); }

    /// The frame of the message with that sequence number, as long as that is a recent one.
    svClientFrame_t& frame(int32_t sequence) { return frames[sequence & PACKET_MASK]; }
    const svClientFrame_t& frame(int32_t sequence) const { return frames[sequence & PACKET_MASK]; }
};
