/*
 * Builds the gamestate, sends it, measures it, and takes a primed client into the world. Sending
 * and measuring share one writer, which is handed the source of the configstrings, so the estimate
 * follows the same layout as the real message. Sending makes the client primed and voids its pure
 * check; entering the game comes later, when its user commands arrive.
 */
#include "server/clients/gamestate.h"

#include "core/cvar_export.h"
#include "core/error.h"
#include "core/print.h"
#include "network/message/delta.h"
#include "network/out_of_band.h"
#include "server/clients/channel.h"
#include "server/clients/drop.h"
#include "server/clients/pure_check.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/game/module.h"
#include "server/level/configstrings.h"
#include "server/world/snapshot.h"

namespace {

constexpr int32_t RESEND_BURST = 4;
constexpr int32_t RESEND_PERIOD_MSEC = 1000;

/// What a gamestate may be planned to take: the rest of a message is left for configstrings that come later.
constexpr int32_t GAMESTATE_BUDGET = MAX_MSGLEN - 512;
// Stands in for the reliable commands that a real message carries ahead of its gamestate.
constexpr int PENDING_COMMAND_ALLOWANCE = 256;

void WriteGamestate(msg_t& msg, int32_t reliableSequence, int32_t clientNumber,
                    std::string_view (*configstring)(int32_t index)) {
    MSG_WriteU8(msg, svc_gamestate);
    MSG_Write32(msg, reliableSequence);
    for (int32_t index = 0; index < MAX_CONFIGSTRINGS; ++index) {
        const std::string_view text = configstring(index);
        // Empty strings take no space, so the index has to go with each one that is written.
        if (text.empty()) continue;
        MSG_WriteU8(msg, svc_configstring);
        MSG_WriteS16(msg, index);
        MSG_WriteBigString(msg, text);
    }
    for (int32_t number = 0; number < MAX_ENTITIES; ++number) {
        if (!svLevel.hasBaseline[number]) continue;
        MSG_WriteU8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &svLevel.entityInfo[number].baseline, true);
    }
    MSG_WriteU8(msg, svc_EOF);
    MSG_Write32(msg, clientNumber);
    // The client needs the feed to key its user commands and its pure checksums, and the server
    // computes both with the same value.
    MSG_Write32(msg, svLevel.pakFeed);
}

std::string_view UpcomingConfigstring(int32_t index) {
    if (index == CONFIGSTRING_SERVERINFO) return Cvar_BuildInfoString(CVAR_SERVERINFO);
    return index == CONFIGSTRING_SYSTEMINFO ? Cvar_BuildBigInfoString(CVAR_SYSTEMINFO) : SV_GetConfigstring(index);
}

void DropForOverflow(svClient_t& client) {
    // The local client is the server's own player, so the error takes the place of a drop.
    if (client.isLoopback()) Com_RaiseError(ERR_DROP, "gamestate overflow");
    // A client without a gamestate does not show reliable commands.
    NET_SendOOBText(NETSIDE_SERVER, client.netchan.remoteAddress, "print\n^1SERVER ERROR: gamestate overflow\n");
    SV_DisconnectSlot(client, "gamestate overflow");
}

}  // namespace

void SV_SendClientGameState(svClient_t& client) {
    Com_DevPrint("SV_SendClientGameState() for %s\n", client.name);
    if (client.state != CS_PRIMED) Com_DevPrint("Going from CS_CONNECTED to CS_PRIMED for %s\n", client.name);
    // Must come before anything is queued, because reliable commands for a client below this state
    // are discarded. A resend finds the client primed already.
    client.state = CS_PRIMED;
    SV_ForgetPureCheck(client);
    client.gameEntity = &SV_GameEntityByNum(SV_ClientNumber(client));
    // Noted before sending, while it is still the number of the message to come. If that is 40,
    // and the client acknowledges 41 but still names an old level, the gamestate was lost.
    client.gamestateMessage = client.netchan.outgoingSequence;

    ServerMessage msg(client.lastClientCommand);
    SV_WritePendingServerCommands(client, msg);
    WriteGamestate(msg, client.reliableSequence, SV_ClientNumber(client), SV_GetConfigstring);
    if (msg.isDeliverable()) {
        SV_SendToClient(msg, client);
    } else {
        DropForOverflow(client);
    }
}

bool SV_MayResendGamestate(svClient_t& client) {
    // The limiter answers true when the limit is exceeded, hence the negation. Asking counts as a
    // use, so callers ask last, when they would otherwise send.
    return !SV_RateLimitBucket(client.gamestateBucket, RESEND_BURST, RESEND_PERIOD_MSEC);
}

int32_t SV_GamestateSpaceLeft() {
    ServerMessage msg(0);
    // Letters, because a byte's length depends on its value and commands are text.
    for (int i = 0; i < PENDING_COMMAND_ALLOWANCE; ++i) MSG_WriteU8(msg, 'a' + i % 26);
    WriteGamestate(msg, 0, 0, UpcomingConfigstring);
    MSG_WriteU8(msg, svc_EOF);
    // Negative when the budget is exceeded: 100 bytes too many give -100.
    return GAMESTATE_BUDGET - msg.curSize;
}

void SV_SlotEnterGame(svClient_t& client, const usercmd_t* firstCommand) {
    Com_DevPrint("Going from CS_PRIMED to CS_ACTIVE for %s\n", client.name);
    client.state = CS_ACTIVE;
    SV_SendPendingConfigstrings(client);
    // They may have been more than its queue holds.
    if (!client.isConnected()) return;

    SV_AttachPlayerEntity(client);
    // The client has no snapshot of this level to build on, so the first one is sent whole.
    client.deltaMessage = -1;
    SV_SnapshotSoon(client);
    client.lastUsercmd = firstCommand ? *firstCommand : usercmd_t{};
    // Comes last, so that the module finds the entity attached and the last user command set.
    SV_CallGame(GAMEVM_ENTER_CLIENT, SV_ClientNumber(client));
}
