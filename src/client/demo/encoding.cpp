/*
 * Encodes demo messages from what the client holds in `cl` and `clConn` instead of copying a
 * server's bytes. `WriteRecord` frames each message and passes it to the recorder. A gamestate
 * breaks the chain of deltas, so the snapshot after it is written in full, and later ones build on
 * `previous`. `lastWrittenCommand` marks how far the server commands have been written, and
 * `rerecordSequence` numbers the records when the source is a demo.
 */
#include "client/demo/encoding.h"

#include <vector>

#include "client/connection/connection.h"
#include "client/demo/recording.h"
#include "client/level.h"
#include "network/message/delta.h"

namespace {

/// A copy of a snapshot that outlasts the level's rings.
struct WrittenSnapshot {
    playerState_t ps{};
    std::vector<entityState_t> states;
    std::vector<const entityState_t*> entities;  // Into `states`.

    void copyFrom(const snapFrame_t& frame) {
        ps = frame.ps;
        // Both vectors get their size before a pointer is taken, because resizing `states` later
        // could move its elements.
        states.resize(frame.numEntities);
        entities.resize(frame.numEntities);
        for (int32_t index = 0; index < frame.numEntities; ++index) {
            states[index] = cl.entityOf(frame, index);
            entities[index] = &states[index];
        }
    }
};

/// They change places after each snapshot, so their room is used again.
WrittenSnapshot previous;
WrittenSnapshot current;

void WriteRecord(int32_t sequence, FunctionRef<void(msg_t&)> writeOperations) {
    std::array<uint8_t, MAX_MSGLEN> buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    MSG_Write32(msg, clConn.reliableSequence);
    writeOperations(msg);
    MSG_WriteU8(msg, svc_EOF);
    // An overflowed message is not written even in part; the recording ends with the records
    // before it.
    msg.overflowed ? CL_AbortRecording("a message overflowed") : CL_WriteDemoMessage(sequence, msg.contents());
}

void WritePendingCommands(msg_t& msg) {
    const int64_t last = clConn.serverCommandSequence;
    // With 10 written and 13 received, this writes 11, 12 and 13. A longer gap starts at the
    // oldest of the last `MAX_RELIABLE_COMMANDS`. The 64 bits keep the subtraction and the loop's
    // counter from overflowing.
    const int64_t written = std::max<int64_t>(clConn.lastWrittenCommand, last - MAX_RELIABLE_COMMANDS);
    for (int64_t number = written + 1; number <= last; ++number) {
        MSG_WriteU8(msg, svc_serverCommand);
        MSG_Write32(msg, static_cast<int32_t>(number));
        MSG_WriteString(msg, clConn.serverCommands[number]);
    }
    clConn.lastWrittenCommand = clConn.serverCommandSequence;
}

void WriteGamestate(msg_t& msg) {
    MSG_WriteU8(msg, svc_gamestate);
    MSG_Write32(msg, clConn.serverCommandSequence);
    for (int32_t index = 0; index < MAX_CONFIGSTRINGS; ++index) {
        if (cl.gameState[index].empty()) continue;
        MSG_WriteU8(msg, svc_configstring);
        MSG_WriteS16(msg, index);
        MSG_WriteBigString(msg, cl.gameState[index]);
    }
    for (int32_t number = 0; number < MAX_ENTITIES; ++number) {
        if (!cl.baselineValid[number]) continue;
        MSG_WriteU8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &cl.entityBaselines[number], true);
    }
    // Ends the list of config strings and baselines, not the message: two more numbers follow, and
    // `WriteRecord` adds the message's own end.
    MSG_WriteU8(msg, svc_EOF);
    MSG_Write32(msg, clConn.clientNum);
    MSG_Write32(msg, clConn.checksumFeed);
}

void WriteSnapshot(msg_t& msg, const snapFrame_t& frame) {
    // The first snapshot after a gamestate gets 0, which means no delta; each later one gets 1,
    // the message just before it.
    const bool isDelta = std::exchange(clConn.havePreviousSnap, true);
    MSG_WriteU8(msg, svc_snapshot);
    MSG_Write32(msg, frame.serverTime);
    MSG_WriteU8(msg, isDelta ? 1 : 0);
    MSG_WriteU8(msg, frame.snapFlags);
    MSG_WriteU8(msg, frame.areamaskLength);
    MSG_WriteBytes(msg, Bytes(frame.areamask).first(frame.areamaskLength));

    current.copyFrom(frame);
    MSG_WriteDeltaPlayerState(msg, isDelta ? &previous.ps : nullptr, current.ps);
    // The lambda supplies the baseline for an entity that the previous snapshot lacks.
    MSG_WriteDeltaEntities(msg, isDelta ? EntityStates(previous.entities) : EntityStates(), current.entities,
                           [](int32_t number) { return &cl.entityBaselines[number]; });
    MSG_WriteBits(msg, ENTITY_NONE, ENTITY_NUMBER_BITS);
    // The pointers in `entities` stay right, since moving a vector hands over its buffer and
    // leaves the elements in place.
    std::swap(previous, current);
}

}  // namespace

void CL_WriteDemoGamestate(bool atRecordStart) {
    if (atRecordStart) {
        clConn.rerecordSequence = 1;
        // The gamestate already holds the effect of earlier commands, so none is pending at the
        // start.
        clConn.lastWrittenCommand = clConn.serverCommandSequence;
    }
    clConn.havePreviousSnap = false;
    // The gamestate takes the number before the next message: at the start of a recording from a
    // demo it is 0, and the first message after it is 1.
    const int32_t next = clConn.demoplaying ? clConn.rerecordSequence : clConn.serverMessageSequence;
    WriteRecord(WrappingSub(next, 1), [](msg_t& msg) {
        WritePendingCommands(msg);
        WriteGamestate(msg);
    });
}

void CL_RerecordParsedMessage() {
    if (clConn.parseFlags & PARSED_GAMESTATE) return CL_WriteDemoGamestate(false);
    if (!(clConn.parseFlags & (PARSED_SNAPSHOT | PARSED_SERVER_COMMAND))) return;
    WriteRecord(clConn.rerecordSequence++, [](msg_t& msg) {
        // Commands come first, as the snapshot is written even for a message that brought commands
        // alone. That keeps the base of the next delta in the record right before it.
        WritePendingCommands(msg);
        if (cl.snap.valid) WriteSnapshot(msg, cl.snap);  // A new level may bring commands before its first one.
    });
}
