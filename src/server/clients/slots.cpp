/*
 * Keeps `svs.slots`, one zone-allocated array in which a slot's index is its client's number.
 * Creating, resizing and freeing replace the whole array, so no pointer to a slot survives them. A
 * slot also owns a send queue and a download, which must be released before the slot is
 * overwritten or its array freed, unless they move with the client to a new array.
 */
#include "server/clients/slots.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/cvar.h"
#include "core/error.h"
#include "core/zone.h"
#include "server/clients/channel.h"
#include "server/clients/download.h"
#include "server/variables.h"

namespace {

/// Longer ago than any interval between snapshots.
constexpr int32_t LONG_AGO_MSEC = 9999;

/// Settles `sv_maxclients`, at `minimum` or more, and returns it.
int32_t TakeWantedSlotCount(int32_t minimum) {
    svVars.maxClients = Cvar_Get("sv_maxclients", "1", CVAR_ROM);
    if (svVars.maxClients->integer < minimum) Cvar_ForceSetInt("sv_maxclients", minimum);
    svVars.maxClients->modified = false;
    return svVars.maxClients->integer;
}

/// The fewest slots that let every client keep its number.
int32_t NeededSlotCount() {
    int32_t needed = 1;
    for (const svClient_t& client : svs.slots) {
        // Slots come in order of number, so the last hit is the highest: clients 0 and 5 give 6,
        // and nobody connected gives 1.
        if (client.isConnected()) needed = SV_ClientNumber(client) + 1;
    }
    return needed;
}

}  // namespace

void SV_CreateSlots() { svs.slots = Z_NewArray<svClient_t>(TakeWantedSlotCount(1), TAG_CLIENTS); }

void SV_ResizeSlots() {
    const int32_t count = TakeWantedSlotCount(NeededSlotCount());
    if (count == std::ssize(svs.slots)) return;
    const std::span<svClient_t> resized = Z_NewArray<svClient_t>(count, TAG_CLIENTS);
    for (svClient_t& client : svs.slots) {
        if (client.isConnected()) {
            // The number is a distance from `svs.slots.data()`, so `svs.slots` must still be the
            // old array here. The buffers now belong to the new slot and are not released.
            resized[SV_ClientNumber(client)] = client;
        } else {
            SV_ReleaseSlotBuffers(client);
        }
    }
    Z_Free(std::exchange(svs.slots, resized).data());
}

void SV_FreeSlots() {
    if (svs.slots.empty()) return;
    for (svClient_t& client : svs.slots) SV_ReleaseSlotBuffers(client);
    Z_Free(std::exchange(svs.slots, {}).data());
}

void SV_ReleaseSlotBuffers(svClient_t& client) {
    SV_FreeSendQueue(client);
    SV_CloseDownload(client);
}

void SV_ClearSlot(svClient_t& client) {
    SV_ReleaseSlotBuffers(client);
    // No destructor runs on the old contents, so the buffers have to be gone by now.
    std::construct_at(&client);
}

svClient_t* SV_FindSlot(int32_t clientNumber) {
    return IsIndex(clientNumber, std::ssize(svs.slots)) ? &svs.slots[clientNumber] : nullptr;
}

int32_t SV_ConnectedCount() { return static_cast<int32_t>(std::ranges::count_if(svs.slots, &svClient_t::isConnected)); }

// At server time 500 this stores -9499. The wrapping subtraction keeps a time near the lowest
// integer defined.
void SV_SnapshotSoon(svClient_t& client) { client.lastSnapshotTime = WrappingSub(svs.serverTime, LONG_AGO_MSEC); }

void SV_SetUserinfo(int32_t clientNumber, std::string_view text) {
    svClient_t* client = SV_FindSlot(clientNumber);
    if (!client) Com_RaiseError(ERR_DROP, "SV_SetUserinfo: bad index %i", clientNumber);
    client->userinfo = text;
    client->name = Info_ValueForKey(client->userinfo, "name");
}

std::string_view SV_GetUserinfo(int32_t clientNumber) {
    const svClient_t* client = SV_FindSlot(clientNumber);
    if (!client) Com_RaiseError(ERR_DROP, "SV_GetUserinfo: bad index %i", clientNumber);
    return client->userinfo;
}
