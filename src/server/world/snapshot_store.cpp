/*
 * Copies the sendable entities into a ring once a pass, at the first SV_BeginSnapshot after
 * SV_BeginSnapshotPass, and hands later callers the same record. Records are numbered by a rising
 * serial, and the oldest are given up when the ring or the record table runs short. Client frames
 * keep pointers into the ring, so their stamp must be compared with `oldestFrameSerial` before
 * they are used again.
 */
#include "server/world/snapshot_store.h"

#include <utility>

#include "base/fixed_vector.h"
#include "core/error.h"
#include "core/print.h"
#include "server/game/entities.h"

namespace {

/// Stamps count up from 0 in every pass.
constexpr int32_t IN_NO_SNAPSHOT = -1;

uint32_t storeGeneration = 0;

using SendableStates = FixedVector<const entityState_t*, MAX_ENTITIES>;

svFrameRecord_t& RecordOf(int32_t serial) { return svs.frameRecords[serial % FRAME_RECORD_COUNT]; }

SendableStates ListSendableEntities() {
    SendableStates states;
    if (svLevel.runState == SVRS_DEAD) return states;
    for (int32_t number = 0; number < svLevel.gameEntityCount; ++number) {
        gameEntity_t& entity = SV_GameEntityByNum(number);
        if (!entity.isLinked) continue;
        if (entity.s.number != number) {
            Com_DevPrint("FIXING ENT->S.NUMBER %i => %i\n", entity.s.number, number);
            entity.s.number = number;
        }
        if (entity.serverFlags & SVF_NOTSENT) continue;
        // Wipes the stamps of earlier passes, which could match this pass's, as those count up
        // from 0 again.
        svLevel.entityInfo[number].snapshotStamp = IN_NO_SNAPSHOT;
        states.push_back(&entity.s);
    }
    return states;
}

/// Gives up the oldest records until the next one has a place, and room for its states.
void MakeRoom(int32_t count) {
    while (svs.oldestFrameSerial != svs.nextFrameSerial &&
           (svs.storeFree < count || svs.nextFrameSerial - svs.oldestFrameSerial >= FRAME_RECORD_COUNT)) {
        // Records are given up in the order they were made, so the free space stays one run around
        // the ring. With 100 free, 250 wanted, and 120 and 80 in the oldest two, both go and leave
        // 300.
        svs.storeFree += std::exchange(RecordOf(svs.oldestFrameSerial++).entityCount, 0);
    }
    if (svs.storeFree < count) Com_RaiseError(ERR_DROP, "Not enough snapshot storage: %i < %i", svs.storeFree, count);
}

svFrameRecord_t& RecordEntities() {
    const SendableStates states = ListSendableEntities();
    const auto count = static_cast<int32_t>(states.size());
    MakeRoom(count);
    ++storeGeneration;

    svFrameRecord_t& record = RecordOf(svs.nextFrameSerial);
    record.serial = svs.nextFrameSerial++;
    record.firstIndex = svs.storeNextIndex;
    record.entityCount = count;
    svs.storeFree -= count;
    for (int32_t i = 0; i < count; ++i) {
        record.visibleEntityList[i] = &(svs.entityRing[svs.storeNextIndex] = *states[i]);
        // In a ring of 1000, three states from index 998 land in 998, 999 and 0.
        if (++svs.storeNextIndex == svs.entityRingSize) svs.storeNextIndex = 0;
    }
    return record;
}

}  // namespace

void SV_ResetSnapshotStore() {
    ++storeGeneration;
    svs.frameRecords.fill({});
    svs.storeFree = svs.entityRingSize;
    svs.storeNextIndex = svs.nextFrameSerial = svs.frameSerialAtStart = svs.oldestFrameSerial = 0;
    svs.currentFrameRecord = nullptr;
}

void SV_BeginSnapshotPass() {
    svs.currentFrameRecord = nullptr;
    // Frames that get no entities take this serial as their stamp.
    svs.frameSerialAtStart = svs.nextFrameSerial;
}

const svFrameRecord_t& SV_BeginSnapshot() {
    if (svs.currentFrameRecord) {
        ++svLevel.snapshotStamp;
    } else {
        svs.currentFrameRecord = &RecordEntities();
        svLevel.snapshotStamp = 0;
    }
    return *svs.currentFrameRecord;
}

uint32_t SV_SnapshotStoreGeneration() { return storeGeneration; }
