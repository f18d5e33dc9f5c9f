/*
 * Lets bots occupy ordinary client slots, and lets their commands and snapshots be read straight
 * from the slot. A bot takes a slot, is then addressed by its number, and gives the slot back at
 * the end.
 */
#include "server/bots/slots.h"

#include <algorithm>

#include "core/error.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/variables.h"

int32_t SV_BotTakeSlot() {
    const auto free = std::ranges::find(svs.slots, CS_FREE, &svClient_t::state);
    if (free == svs.slots.end()) return -1;
    svClient_t& bot = *free;
    SV_AttachPlayerEntity(bot);
    bot.state = CS_ACTIVE;
    bot.lastPacketTime = svs.serverTime;
    bot.netchan.remoteAddress.type = ADR_BOT;
    bot.rate = 0;
    bot.snapshotMsec = SV_FrameMsec();
    bot.tld.clear();
    bot.countryName = "BOT";
    return SV_ClientNumber(bot);
}

void SV_BotFreeClient(int32_t clientNumber) {
    svClient_t* bot = SV_FindSlot(clientNumber);
    if (!bot) Com_RaiseError(ERR_DROP, "SV_BotFreeClient: bad clientNum: %i", clientNumber);
    SV_ReleaseSlotBuffers(*bot);
    bot->state = CS_FREE;
    bot->name.clear();
    // Taken off here because the entity is not otherwise reset, and would go on counting as a
    // bot's.
    if (bot->gameEntity) bot->gameEntity->serverFlags &= ~SVF_BOTCLIENT;
}

std::optional<std::string_view> SV_BotNextReliableCommand(int32_t clientNumber) {
    svClient_t* bot = SV_FindSlot(clientNumber);
    if (!bot) return std::nullopt;
    // A bot sends no packets, so each poll counts as one, even when no command is waiting.
    bot->lastPacketTime = svs.serverTime;
    if (bot->reliableAcknowledge == bot->reliableSequence) return std::nullopt;
    // One command a call: with 5 acknowledged and 7 sent, the calls give 6, then 7, then none.
    bot->reliableAcknowledge = WrappingAdd(bot->reliableAcknowledge, 1);
    const std::string_view command = bot->reliableCommands[bot->reliableAcknowledge];
    // An empty command is acknowledged but reported as none.
    return command.empty() ? std::nullopt : std::optional(command);
}

int32_t SV_BotSnapshotEntity(int32_t clientNumber, int32_t index) {
    const svClient_t* bot = SV_FindSlot(clientNumber);
    if (!bot) return -1;
    // A bot's channel never sends, so each of its snapshots is built in the same frame.
    const svClientFrame_t& frame = bot->frame(bot->netchan.outgoingSequence);
    return IsIndex(index, frame.entityCount) ? frame.entities[index]->number : -1;
}
