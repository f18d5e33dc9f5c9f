// Room on the server for the sample game's players, bots among them.
#pragma once

/// Raises `sv_maxclients` to `g_maxPlayers`. A server takes the new count when it next spawns a map, so this is best
/// done before the first. True when it was raised.
bool RaiseMaxClients();
