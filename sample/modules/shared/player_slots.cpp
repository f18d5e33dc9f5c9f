/*
 * Raises the server's client limit to the wanted number of players, capped at MAX_CLIENTS.
 */
#include "shared/player_slots.h"

#include <algorithm>

#include "api/game_state.h"
#include "shared/engine.h"

bool RaiseMaxClients() {
    Variable maxPlayers;
    maxPlayers.attach("g_maxPlayers", "16", CVAR_SETTING);
    // Only a module can set it.
    Variable maxClients;
    maxClients.attach("sv_maxclients", "1");
    const int32_t wanted = std::min(maxPlayers.read().integer, MAX_CLIENTS);
    // Never lowers the limit: 20 stays when 16 are wanted.
    if (maxClients.read().integer >= wanted) return false;
    SetVariable("sv_maxclients", Join(wanted).c_str());
    return true;
}
