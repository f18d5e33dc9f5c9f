/*
 * Keeps the level's numbered texts in `svLevel.configStrings` and brings changes to the clients.
 * In a running or restarting level, a changed text goes to active clients at once, while primed
 * ones get a bit in `csUpdated`, which `SV_SendPendingConfigstrings` later turns into commands.
 * The info strings built from variables pass through the same setter, so rebuilding one that has
 * not changed sends nothing.
 */
#include "server/level/configstrings.h"

#include <utility>

#include "base/text.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/error.h"
#include "core/zone.h"
#include "server/clients/server_commands.h"
#include "server/state.h"

namespace {

/// The most that one command carries.
constexpr std::size_t PIECE_CHARS = 999;

// A client without a game entity has no flag to opt out with, so it gets the server info.
bool Wants(const svClient_t& client, int32_t index) {
    return index != CONFIGSTRING_SERVERINFO || !client.gameEntity ||
           !(client.gameEntity->serverFlags & SVF_SKIPSERVERINFO);
}

/// Those who have not been sent the gamestate yet will find the string in there.
void PassOnChange(int32_t index) {
    for (svClient_t& client : svs.slots) {
        if (client.state == CS_PRIMED) {
            client.csUpdated.set(index);
        } else if (client.state == CS_ACTIVE && Wants(client, index)) {
            SV_SendConfigstring(client, index);
        }
    }
}

}  // namespace

void SV_SetConfigstring(int32_t index, std::string_view text) {
    if (!IsIndex(index, MAX_CONFIGSTRINGS)) Com_RaiseError(ERR_DROP, "SV_SetConfigstring: bad index %i", index);
    std::string_view& stored = svLevel.configStrings[index];
    if (stored == text) return;
    // The copy is made before the old text is freed, so `text` may be a view into the stored
    // string itself.
    const std::string_view old = std::exchange(stored, Z_CopyString(text));
    if (old.data()) Z_Free(old.data());
    if (svLevel.runState == SVRS_GAME || svLevel.restarting) PassOnChange(index);
}

std::string_view SV_GetConfigstring(int32_t index) {
    if (!IsIndex(index, MAX_CONFIGSTRINGS)) Com_RaiseError(ERR_DROP, "SV_GetConfigstring: bad index %i", index);
    return svLevel.configStrings[index];
}

void SV_SendConfigstring(svClient_t& client, int32_t index) {
    const std::size_t length = SV_GetConfigstring(index).size();
    // A text of 2500 characters goes as "bcs0" with 999, "bcs1" with 999 and "bcs2" with 502; one
    // of 1000 needs no "bcs1".
    if (length <= PIECE_CHARS) return SV_SendCommandText(&client, "cs %i \"%s\"", index, SV_GetConfigstring(index));
    for (std::size_t sent = 0; sent < length; sent += PIECE_CHARS) {
        const char* word = sent == 0 ? "bcs0" : length - sent > PIECE_CHARS ? "bcs1" : "bcs2";
        // Looked up each time: a piece may overflow the client, whose drop lets the game module replace the string.
        const std::string_view piece = TextFrom(SV_GetConfigstring(index), sent).substr(0, PIECE_CHARS);
        SV_SendCommandText(&client, "%s %i \"%s\"", word, index, piece);
    }
}

void SV_SendPendingConfigstrings(svClient_t& client) {
    for (int32_t index = 0; index < MAX_CONFIGSTRINGS; ++index) {
        // A server info that the client does not want keeps its bit, so a later call can still
        // send it.
        if (!client.csUpdated.test(index) || !Wants(client, index)) continue;
        SV_SendConfigstring(client, index);
        client.csUpdated.reset(index);
    }
}

void SV_PublishServerInfo() {
    SV_SetConfigstring(CONFIGSTRING_SERVERINFO, Cvar_BuildInfoString(CVAR_SERVERINFO));
    cvarModifiedMask &= ~CVAR_SERVERINFO;
}

void SV_PublishSystemInfo() {
    SV_SetConfigstring(CONFIGSTRING_SYSTEMINFO, Cvar_BuildBigInfoString(CVAR_SYSTEMINFO));
    cvarModifiedMask &= ~CVAR_SYSTEMINFO;
}
