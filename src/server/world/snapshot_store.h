// The ring of entity states that the snapshots of all clients point into, so that each is copied once a frame.
#pragma once

#include <cstdint>

struct svFrameRecord_t;

/// Empties the store, whose ring has just been allocated.
void SV_ResetSnapshotStore();

/// Makes the next snapshot copy the entities afresh.
void SV_BeginSnapshotPass();

/// Returns the record of this pass, making it for the first caller, and moves `svLevel.snapshotStamp` on to a value
/// that none of its entities has: 0 exactly when it made the record.
const svFrameRecord_t& SV_BeginSnapshot();

/// Moves on whenever the states that the store holds may change, so that what was learnt of them can be forgotten.
uint32_t SV_SnapshotStoreGeneration();
