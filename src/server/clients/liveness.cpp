#include "server/clients/liveness.h"

#include <algorithm>

#include "core/print.h"
#include "server/clients/drop.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/variables.h"

namespace {

/// A connection that stays silent this long from the start was made only to take up a slot.
constexpr int32_t FIRST_MESSAGE_MSEC = 4000;

/// A stall of the server itself makes everyone look silent, so clients get some frames to be heard again.
constexpr int32_t GRACE_FRAMES = 5;

int32_t AveragePing(const svClient_t& client) {
    int64_t total = 0;
    int count = 0;
    for (const svClientFrame_t& frame : client.frames) {
        if (frame.ackedAt == 0) continue;
        total += WrappingSub(frame.ackedAt, frame.sentAt);
        ++count;
    }
    return count == 0 ? MAX_PING : static_cast<int32_t>(std::min<int64_t>(total / count, MAX_PING));
}

/// Nothing is left to sink from a client that says nothing, so its slot skips being a zombie.
void DropAndFree(svClient_t& client, std::optional<std::string_view> reason) {
    SV_DisconnectSlot(client, reason);
    client.state = CS_FREE;
}

void CheckTimeout(svClient_t& client) {
    if (WrappingSub(client.lastPacketTime, svs.serverTime) > 0) client.lastPacketTime = svs.serverTime;
    const int32_t silentMsec = WrappingSub(svs.serverTime, client.lastPacketTime);
    const auto isSilentFor = [&](const cvar_t* seconds) { return silentMsec > int64_t{seconds->integer} * 1000; };

    if (client.state == CS_ZOMBIE && isSilentFor(svVars.zombieTime)) {
        Com_DevPrint("Going from CS_ZOMBIE to CS_FREE for client %d\n", SV_ClientNumber(client));
        client.state = CS_FREE;
    } else if (client.awaitingFirstMessage && silentMsec > FIRST_MESSAGE_MSEC) {
        SV_AddStrike(client.netchan.remoteAddress, ADDRESS_PERIOD_MSEC);
        DropAndFree(client, std::nullopt);
    } else if (client.state == CS_ZOMBIE || !isSilentFor(svVars.timeout)) {
        client.timeoutCount = 0;
    } else if (++client.timeoutCount > GRACE_FRAMES) {
        DropAndFree(client, "timed out");
    }
}

}  // namespace

void SV_UpdatePings() {
    for (svClient_t& client : svs.slots) {
        if (client.state != CS_ACTIVE || !client.gameEntity) {
            client.ping = MAX_PING;
        } else if (client.isBot()) {
            client.ping = 0;
        } else {
            client.ping = AveragePing(client);
            SV_GameClientByNum(SV_ClientNumber(client)).ping = client.ping;
        }
    }
}

void SV_CheckTimeouts() {
    for (svClient_t& client : svs.slots) {
        if (client.state != CS_FREE) CheckTimeout(client);
    }
}
