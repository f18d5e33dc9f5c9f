// What a server and its clients must agree on: protocol numbers, operation codes and the limits of their streams.
#pragma once

#include <cstdint>
#include <string_view>

#include "api/game_state.h"
#include "base/fixed_string.h"
#include "base/limits.h"
#include "base/ring.h"

constexpr int PROTOCOL_VERSION = 71;
/// Has no checksum in the channel header, and scrambles message bodies: see "network/channel/legacy_encoding.h".
constexpr int LEGACY_PROTOCOL_VERSION = 68;

constexpr uint16_t NET_DEFAULT_PORT = 27960;
constexpr uint16_t NET_MASTER_PORT = 27950;

/// The largest channel message, and the size of every receive buffer.
constexpr int MAX_MSGLEN = 16384;

/// Both ends remember this many snapshots, by sequence number, as bases for deltas.
constexpr int PACKET_BACKUP = 32;
constexpr int PACKET_MASK = PACKET_BACKUP - 1;

constexpr int MAX_PACKET_USERCMDS = 32;
constexpr int MAX_RELIABLE_COMMANDS = 64;

/// The operations of a message from server to client.
enum svc_ops : int32_t {
    svc_bad,
    svc_nop,
    svc_gamestate,
    svc_configstring,  // Only inside a gamestate.
    svc_baseline,      // Only inside a gamestate.
    svc_serverCommand,
    svc_download,
    svc_snapshot,
    svc_EOF,
    svc_voipSpeex,  // Both voice operations end the message unread.
    svc_voipOpus,
};

/// The operations of a message from client to server.
enum clm_ops : int32_t {
    clm_move = 2,
    clm_moveNoDelta,  // The next snapshot must not be a delta.
    clm_clientCommand,
    clm_EOF,
};

/// The latest reliable commands of one direction.
struct ReliableCommands : SequenceRing<FixedString<MAX_STRING_CHARS>, MAX_RELIABLE_COMMANDS> {
    using Command = FixedString<MAX_STRING_CHARS>;
};
