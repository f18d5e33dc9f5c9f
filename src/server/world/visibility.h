// Choosing what a client may see: by the map's clusters and areas, by the entities' flags, and through portals.
#pragma once

struct svClient_t;

/// Fills the frame of the client's next message with its player state, its areas and its entities.
void SV_BuildSnapshotFrame(svClient_t& client);
