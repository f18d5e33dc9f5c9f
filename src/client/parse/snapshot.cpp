/*
 * Turns a snapshot operation into a full picture of the player and the entities in view.
 * CL_ParseSnapshot finds the base that the server named, reads the player state against it, and
 * has EntityMerge build the entity list in the ring `cl.parseEntities`. A frame refers to its
 * entities by their first position and their count, so a base serves only until the ring
 * overwrites them. Accept publishes a valid frame in `cl.snap` and `cl.snapshots`, where later
 * deltas look for their base.
 */
#include "client/parse/snapshot.h"

#include "base/number.h"
#include "client/connection/connection.h"
#include "client/level.h"
#include "client/parse/trace.h"
#include "client/state.h"
#include "core/engine_state.h"
#include "network/message/delta.h"

namespace {

/// A base's entities must outlast the writing of a full snapshot into the same ring.
constexpr int32_t MAX_BASE_DISTANCE = MAX_PARSE_ENTITIES - MAX_SNAPSHOT_ENTITIES_SHOWN;

// A slot may still hold a snapshot from an earlier round, hence the comparison of numbers. The
// last test counts the entities written since the base began, with wrapping arithmetic because the
// counter may pass the integer limit.
bool IsUsableBase(const snapFrame_t& base, int32_t messageNum) {
    if (!base.valid) {
        Com_Print("Delta from invalid frame (not supposed to happen!).\n");
    } else if (base.messageNum != messageNum) {
        Com_Print("Delta frame too old.\n");
    } else if (WrappingSub(cl.parseEntitiesNum, base.parseEntitiesNum) > MAX_BASE_DISTANCE) {
        Com_Print("Delta parseEntitiesNum too old.\n");
    } else {
        return true;
    }
    return false;
}

void ReadAreaMask(msg_t& msg, snapFrame_t& frame) {
    frame.areamaskLength = MSG_ReadU8(msg);
    // The length must be checked before it sizes the span, since `first` beyond the array is
    // undefined.
    if (!IsRange(0, frame.areamaskLength, MAX_AREA_MASK_BYTES)) {
        Com_RaiseError(ERR_DROP, "CL_ParseSnapshot: Invalid size %d for areamask", frame.areamaskLength);
    }
    MSG_ReadBytes(msg, std::span(frame.areamask).first(frame.areamaskLength));
}

/// Merges two lists that ascend by entity number: the base's, and the changes in the message.
class EntityMerge {
public:
    EntityMerge(msg_t& msg, const snapFrame_t* base, snapFrame_t& frame) : msg_(msg), base_(base), frame_(frame) {}

    // With base entities 3, 5 and 9 and changes for 5 and 7, this copies 3, reads 5 against the
    // base and 7 against its baseline, and the final call copies 9.
    void run() {
        frame_.parseEntitiesNum = cl.parseEntitiesNum;
        for (int32_t number; (number = readNumber()) != ENTITY_NONE;) {
            keepUnchangedBelow(number);
            readChange(number);
        }
        keepUnchangedBelow(MAX_ENTITIES);
    }

private:
    int32_t readNumber() {
        const int32_t number = MSG_ReadBits(msg_, ENTITY_NUMBER_BITS);
        if (msg_.readPastEnd()) Com_RaiseError(ERR_DROP, "CL_ParsePacketEntities: end of message");
        return number;
    }

    /// Null when the base has no more.
    const entityState_t* nextOld() const {
        return base_ && oldIndex_ < base_->numEntities ? &cl.entityOf(*base_, oldIndex_) : nullptr;
    }

    void keepUnchangedBelow(int32_t number) {
        for (const entityState_t* old; (old = nextOld()) && old->number < number; ++oldIndex_) {
            if (traced_) Com_Print("%3i:  unchanged: %i\n", msg_.readCount, old->number);
            cl.parseEntities[cl.parseEntitiesNum] = *old;
            keepUnlessRemoved();
        }
    }

    void readChange(int32_t number) {
        const entityState_t* from = nextOld();
        if (from && from->number == number) {
            if (traced_) Com_Print("%3i:  delta: %i\n", msg_.readCount, number);
            ++oldIndex_;
        } else {
            if (traced_) Com_Print("%3i:  baseline: %i\n", msg_.readCount, number);
            from = &cl.entityBaselines[number];
        }
        MSG_ReadDeltaEntity(msg_, *from, cl.parseEntities[cl.parseEntitiesNum], number);
        keepUnlessRemoved();
    }

    // A removed entity has ENTITY_NONE as its number. The counter then stays put, and the next
    // entity overwrites the slot.
    void keepUnlessRemoved() {
        if (cl.parseEntities[cl.parseEntitiesNum].number == ENTITY_NONE) return;
        cl.parseEntitiesNum = WrappingAdd(cl.parseEntitiesNum, 1);
        ++frame_.numEntities;
    }

    msg_t& msg_;
    const snapFrame_t* base_;
    snapFrame_t& frame_;
    int32_t oldIndex_ = 0;
    bool traced_ = clVars.showNet->integer == SHOWNET_DETAILS;
};

/// So that no later delta takes what an earlier round left in their slots for them.
void InvalidateMissedSnapshots(int32_t messageNum) {
    // After snapshot 100, number 103 invalidates 101 and 102. The second bound limits a long gap
    // to PACKET_MASK slots, and 64 bits keep the sums from overflowing.
    const int64_t firstMissed = std::max(cl.snap.messageNum + int64_t{1}, messageNum - int64_t{PACKET_MASK});
    for (int64_t missed = firstMissed; missed < messageNum; ++missed) cl.snapshots[missed].valid = false;
}

/// The age of the newest packet whose commands the player state already reflects.
int32_t PingOf(const snapFrame_t& frame) {
    // Goes from the newest packet back. With server times 1100, 1050 and 1000 and a command time
    // of 1050, the second matches, and the ping is the time since its `realtime`.
    for (int64_t age = 1; age <= PACKET_BACKUP; ++age) {
        const SentPacket& packet = cl.outPackets[clConn.netchan.outgoingSequence - age];
        if (packet.serverTime <= frame.ps.commandTime) return WrappingSub(cls.realtime, packet.realtime);
    }
    return UNKNOWN_PING;
}

void Accept(snapFrame_t& frame) {
    // Must come before `cl.snap` is replaced, as it starts from the previous snapshot's number.
    InvalidateMissedSnapshots(frame.messageNum);
    frame.ping = PingOf(frame);
    cl.snapshots[frame.messageNum] = cl.snap = frame;
    if (clVars.showNet->integer == SHOWNET_DETAILS) {
        Com_Print("   snapshot:%i  delta:%i  ping:%i\n", frame.messageNum, frame.deltaNum, frame.ping);
    }
    cl.newSnapshots = true;
    clConn.parseFlags |= PARSED_SNAPSHOT;
}

}  // namespace

void CL_ParseSnapshot(msg_t& msg) {
    snapFrame_t frame{};
    frame.messageNum = clConn.serverMessageSequence;
    frame.serverCommandNum = clConn.serverCommandSequence;
    frame.serverTime = MSG_Read32(msg);
    comVars.clPaused->modified = false;  // The server is running again, so time may.

    const int32_t distance = MSG_ReadU8(msg);
    // In message 50 a distance of 3 means base 47, and 0 means no base. A result of zero or less
    // has no base either, as with distance 5 in message 2.
    frame.deltaNum = distance == 0 ? -1 : WrappingSub(frame.messageNum, distance);
    const snapFrame_t* base = frame.deltaNum > 0 ? &cl.snapshots[frame.deltaNum] : nullptr;
    // An unusable base is still read against, so that the message is used up and the next
    // operation starts at the right place. Only Accept is withheld, and `cl.snap` stays as it was.
    frame.valid = !base || IsUsableBase(*base, frame.deltaNum);
    if (!base) clConn.demowaiting = false;

    frame.snapFlags = MSG_ReadU8(msg);
    ReadAreaMask(msg, frame);
    CL_TraceParse(msg, "playerstate");
    MSG_ReadDeltaPlayerState(msg, base ? &base->ps : nullptr, frame.ps);
    CL_TraceParse(msg, "packet entities");
    EntityMerge(msg, base, frame).run();
    if (frame.valid) Accept(frame);
}
