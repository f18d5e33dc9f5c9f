// What the client holds about one connection, or about the demo that stands in for one. A disconnect clears it.
#pragma once

#include <cstdint>

#include "api/files.h"
#include "base/path.h"
#include "base/ring.h"
#include "network/channel/channel.h"
#include "sound/sound.h"

/// The name by which servers and master servers know this game.
constexpr std::string_view PROTOCOL_GAME_NAME = "Vexor3Arena";

/// The bits of `parseFlags`.
constexpr int32_t PARSED_GAMESTATE = 1;
constexpr int32_t PARSED_SNAPSHOT = 2;
constexpr int32_t PARSED_SERVER_COMMAND = 4;

/// Values of `connectTime` and `lastPacketSentTime` that make the next packet due at once.
constexpr int32_t CONNECT_AT_ONCE = -99999;
constexpr int32_t SEND_AT_ONCE = -9999;

struct ClientConnection {
    int32_t clientNum = 0;
    int32_t lastPacketSentTime = 0;  // By `cls.realtime`, as are the next two times.
    int32_t lastPacketTime = 0;
    netAddr_t serverAddress;
    int32_t connectTime = 0;  // Of the last handshake packet.
    int32_t connectPacketCount = 0;
    FixedString<MAX_STRING_CHARS> serverMessage;  // The last "print" packet, for the connection screen.
    int32_t challenge = 0;                        // The client's own, until the server has named one.
    int32_t checksumFeed = 0;
    bool serverIsPure = false;
    bool serverAllowsCheats = false;

    int32_t reliableSequence = 0;  // Of the last command queued.
    int32_t reliableAcknowledge = 0;
    ReliableCommands reliableCommands;

    int32_t serverMessageSequence = 0;
    int32_t serverCommandSequence = 0;      // Of the last command received.
    int32_t lastExecutedServerCommand = 0;  // Of the last one that the client-game module took.
    ReliableCommands serverCommands;
    SequenceRing<bool, MAX_RELIABLE_COMMANDS> serverCommandSkip;  // A later gamestate has superseded the command.

    fsHandle_t downloadFile = 0;
    FixedString<MAX_OSPATH + 4> downloadTempName;
    FixedString<MAX_OSPATH> downloadName;
    int32_t serverAllowDownload = 0;
    FixedString<256> serverDownloadURL;  // Without a closing '/'.
    int32_t downloadBlock = 0;           // The next one expected.
    int32_t downloadCount = 0;           // Bytes so far.
    int32_t downloadSize = 0;
    FixedString<BIG_INFO_STRING> downloadList;  // The archives still to fetch, as "@remote@local" pairs.
    bool downloadRestart = false;               // Something arrived, so the filesystem must restart.
    bool httpDownloadUsed = false;
    bool httpDisconnected = false;  // The client has left the server while it downloads, and will come back.
    GamePath autoDownloadedMap;     // The last one that the map service was asked for.

    FixedString<MAX_OSPATH> demoName;
    FixedString<MAX_OSPATH> recordName;  // Without its extension.
    bool explicitName = false;           // The user chose `recordName`.
    FixedString<64> recordingShortName;
    bool protocol68Flag = false;   // The recording holds nothing that the legacy protocol lacks.
    bool spDemoRecording = false;  // The menu started the recording, which the screen then does not announce.
    bool demorecording = false;
    bool demoplaying = false;
    bool demowaiting = false;  // Nothing is recorded before a snapshot comes that is no delta.
    bool firstDemoFrameSkipped = false;
    fsHandle_t demofile = 0;
    fsHandle_t recordfile = 0;
    int32_t timeDemoFrames = 0;
    int32_t timeDemoStart = 0;     // By `Sys_ElapsedMsec`.
    int32_t timeDemoBaseTime = 0;  // The server time of the first snapshot.

    float videoFrameRemainder = 0;      // The fraction of a millisecond that captured frames are behind.
    FixedString<MAX_OSPATH> videoName;  // Without its extension.
    int32_t videoSplitCount = 0;        // The files of this capture that are full.
    CaptureClock captureClock;

    netchan_t netchan;
    bool compat = false;     // The legacy protocol is spoken.
    int32_t parseFlags = 0;  // What the last message held.

    /// For recording while a demo plays.
    int32_t lastWrittenCommand = 0;
    bool havePreviousSnap = false;
    int32_t rerecordSequence = 0;
};
inline ClientConnection clConn;
