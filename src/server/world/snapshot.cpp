/*
 * Picks the clients that are due a snapshot, has each one's frame built, and writes it as a delta
 * against the last frame the client acknowledged, or without a base when that frame is gone.
 * SV_BuildSnapshotFrame must fill the frame at `outgoingSequence` before WriteSnapshot reads it,
 * and SV_SendToClient stamps that same frame before the transmit. Unacknowledged server commands
 * go ahead of the snapshot in the same message.
 */
#include "server/world/snapshot.h"

#include "core/engine_state.h"
#include "core/print.h"
#include "network/message/delta.h"
#include "server/clients/channel.h"
#include "server/pacing.h"
#include "server/variables.h"
#include "server/world/snapshot_store.h"
#include "server/world/visibility.h"

namespace {

/// A little less than the client keeps, since it may have received newer snapshots meanwhile.
constexpr int32_t MAX_DELTA_AGE = PACKET_BACKUP - 4;

/// Most clients know the same frame, and take the same deltas from it.
EntityDeltaCache deltaCache;

EntityStates EntitiesOf(const svClientFrame_t* frame) {
    return frame ? EntityStates(frame->entities).first(frame->entityCount) : EntityStates();
}

/// The frame that the client last acknowledged, if both ends still have it.
const svClientFrame_t* DeltaBase(const svClient_t& client) {
    if (client.deltaMessage <= 0 || client.state != CS_ACTIVE) return nullptr;
    if (client.netchan.outgoingSequence - client.deltaMessage > MAX_DELTA_AGE) {
        Com_DevPrint("%s: Delta request from out of date packet.\n", client.name);
        return nullptr;
    }
    const svClientFrame_t& base = client.frame(client.deltaMessage);
    // The frame's entities are pointers into the shared ring; once its record is given up, the
    // states they lead to may have been overwritten.
    if (base.entityStamp < svs.oldestFrameSerial) {
        Com_DevPrint("%s: Delta request from out of date frame.\n", client.name);
        return nullptr;
    }
    return &base;
}

int32_t SnapshotFlags(const svClient_t& client) {
    return svs.snapFlagServerBit | (client.rateDelayed ? SNAPFLAG_RATE_DELAYED : 0) |
           (client.state != CS_ACTIVE ? SNAPFLAG_NOT_ACTIVE : 0);
}

void WriteSnapshot(msg_t& msg, const svClient_t& client) {
    const svClientFrame_t& frame = client.frame(client.netchan.outgoingSequence);
    const svClientFrame_t* base = DeltaBase(client);
    MSG_WriteU8(msg, svc_snapshot);
    MSG_Write32(msg, WrappingAdd(svLevel.levelTime, client.levelTimeBase));
    // 0 stands for no base. With 105 going out and 100 acknowledged, this is 5.
    MSG_WriteU8(msg, base ? client.netchan.outgoingSequence - client.deltaMessage : 0);
    MSG_WriteU8(msg, SnapshotFlags(client));
    MSG_WriteU8(msg, frame.areaByteCount);
    MSG_WriteBytes(msg, Bytes(frame.areaMask).first(frame.areaByteCount));

    if (client.isConnected()) {
        MSG_WriteDeltaPlayerState(msg, base ? &base->playerState : nullptr, frame.playerState);
        deltaCache.use(SV_SnapshotStoreGeneration());
        MSG_WriteDeltaEntities(
            msg, EntitiesOf(base), EntitiesOf(&frame),
            [](int32_t number) { return &svLevel.entityInfo[number].baseline; }, &deltaCache);
    } else {
        MSG_WriteDeltaPlayerState(msg, nullptr, {});
    }
    // Ends the entity list, even when no entity was written.
    MSG_WriteBits(msg, ENTITY_NONE, ENTITY_NUMBER_BITS);
}

void SV_WriteSnapshotMessage(svClient_t& client) {
    ServerMessage msg(client.lastClientCommand);
    SV_WritePendingServerCommands(client, msg);
    WriteSnapshot(msg, client);
    for (int32_t i = 0; i < svVars.padPackets->integer && !msg.overflowed; ++i) MSG_WriteU8(msg, svc_nop);
    // A message that cannot be delivered is emptied but still sent. Its server commands are not
    // lost, since they are written again until acknowledged.
    if (!msg.isDeliverable()) {
        Com_Print("WARNING: msg overflowed for %s\n", client.name);
        msg.clear();
    }
    SV_SendToClient(msg, client);
}

bool IsSnapshotDue(const svClient_t& client) {
    const float interval = static_cast<float>(client.snapshotMsec) * comVars.timescale->value;
    // At a timescale of 2, a client on 50 msec waits for 100 msec of server time.
    return interval <= static_cast<float>(WrappingSub(svs.serverTime, client.lastSnapshotTime));
}

}  // namespace

void SV_SendDueSnapshots() {
    // Read once, so the frames sent in this pass share one time.
    svs.sendClock = Sys_ElapsedMsec();
    for (svClient_t& client : svs.slots) {
        if (client.state == CS_FREE || client.isDownloading() || !IsSnapshotDue(client)) continue;
        if (SV_IsChannelBusy(client) || SV_RateDelay(client) > 0) {
            // `lastSnapshotTime` stays as it was, so the client is still due on the next call.
            client.rateDelayed = true;
            continue;
        }
        SV_SendSnapshotNow(client);
        // Cleared after the send, because SnapshotFlags reads it to tell the client that it was
        // held back.
        client.rateDelayed = false;
        client.lastSnapshotTime = svs.serverTime;
    }
}

void SV_SendSnapshotNow(svClient_t& client) {
    SV_BuildSnapshotFrame(client);
    // The game module reads a bot's frame where it lies.
    if (!client.isBot()) SV_WriteSnapshotMessage(client);
}

void SV_WritePendingServerCommands(svClient_t& client, msg_t& msg) {
    // With 7 acknowledged and 10 the newest, this writes 8, 9 and 10; equal numbers write nothing.
    // Testing for inequality lets the numbers wrap.
    for (int32_t sequence = client.reliableAcknowledge; sequence != client.reliableSequence;) {
        sequence = WrappingAdd(sequence, 1);
        MSG_WriteU8(msg, svc_serverCommand);
        MSG_Write32(msg, sequence);
        MSG_WriteString(msg, client.reliableCommands[sequence]);
    }
    client.reliableSent = client.reliableSequence;
}

void SV_SendToClient(msg_t& msg, svClient_t& client) {
    // Taken before the transmit, which may move `outgoingSequence` on.
    svClientFrame_t& frame = client.frame(client.netchan.outgoingSequence);
    frame.sentBytes = msg.curSize;
    frame.sentAt = svs.sendClock;
    frame.ackedAt = 0;
    SV_Netchan_Transmit(client, msg);
}
