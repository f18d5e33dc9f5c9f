// Watching how quickly the clients answer, and whether they still do.
#pragma once

/// Works out each client's ping from its acknowledged snapshots, and tells the game module.
void SV_UpdatePings();

/// Drops the clients that have gone silent, and frees the slots of zombies whose time is up.
void SV_CheckTimeouts();
