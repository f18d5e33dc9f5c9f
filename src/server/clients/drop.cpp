#include "server/clients/drop.h"

#include "base/scope_guard.h"
#include "core/print.h"
#include "server/bots/slots.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/game/module.h"
#include "server/queries/heartbeat.h"

namespace {

void Vacate(svClient_t& client) {
    const int32_t number = SV_ClientNumber(client);
    if (client.isBot()) {
        SV_BotFreeClient(number);
    } else {
        Com_DevPrint("Going to CS_ZOMBIE for %s\n", client.name);
        client.state = CS_ZOMBIE;
    }
    SV_SetUserinfo(number, "");
    client.awaitingFirstMessage = false;
    client.slotChangeTime = svs.serverTime;
}

}  // namespace

void SV_DisconnectSlot(svClient_t& client, std::optional<std::string_view> reason) {
    if (!client.isConnected() || client.isLeaving) return;
    // The farewells may overflow this very client's queue, and the game module may ask for the drop that it hears of.
    const ScopedValue leaving(client.isLeaving, true);
    // The caller's text may lie in the module's memory or in the command line, and neither outlasts a call.
    const FixedString<MAX_STRING_CHARS> text(reason.value_or(""));
    SV_ReleaseSlotBuffers(client);

    if (reason) SV_SendCommandText(nullptr, "print \"%s^7 %s\n\"", client.name, text);
    SV_CallGame(GAMEVM_DROP_CLIENT, SV_ClientNumber(client));
    if (reason) SV_SendCommandText(&client, "disconnect \"%s\"", text);
    Vacate(client);
    if (reason && SV_ConnectedCount() == 0) SV_HeartbeatSoon();
}
