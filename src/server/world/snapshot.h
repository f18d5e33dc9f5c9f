// Snapshots: what each client is told about the world, frame by frame.
#pragma once

struct svClient_t;

/// Empties the shared store, whose ring has just been allocated.
void SV_ResetSnapshotStore();

/// Makes the next snapshot copy the entities afresh.
void SV_BeginSnapshotPass();

void SV_SendDueSnapshots();

/// Whether one is due or not, and whatever the client's rate.
void SV_SendSnapshotNow(svClient_t& client);
