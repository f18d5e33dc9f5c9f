/*
 * Answers two kinds of query, each with one connectionless packet built around an info string.
 * Both handlers first ask `DeservesAnswer`, which counts the request against its sender and then
 * against a bucket shared by all senders. Both then send the request's first argument back as the
 * challenge, so that the asker can match the answer to its question.
 */
#include "server/queries/status.h"

#include <algorithm>

#include "core/command_args.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/out_of_band.h"
#include "server/game/entities.h"
#include "server/variables.h"

namespace {

/// An answer is much longer than its request, so forged senders must not get many, however many addresses they use.
constexpr int32_t QUERY_BURST = 10;
constexpr int32_t QUERY_PERIOD_MSEC = 100;
LeakyBucket queryBucket;

constexpr std::size_t MAX_CHALLENGE_CHARS = 128;

/// The text that one packet holds, and what a status answer has besides its info and its players.
constexpr std::size_t MAX_ANSWER_CHARS = 1395;
constexpr std::size_t STATUS_FRAME_CHARS = 16;

/// `handler` names the caller in the developer's messages.
bool DeservesAnswer(const netAddr_t& from, std::string_view handler) {
    if (SV_IsSinglePlayer()) return false;
    // The sender's own limit comes first, so what it drops does not use up the shared one.
    if (SV_RateLimitAddress(from, ADDRESS_BURST, ADDRESS_PERIOD_MSEC)) {
        if (Com_IsDeveloper()) {
            Com_Print("%s: rate limit from %s exceeded, dropping request\n", handler, NET_AddressToText(from));
        }
        return false;
    }
    if (SV_RateLimitBucket(queryBucket, QUERY_BURST, QUERY_PERIOD_MSEC)) {
        Com_DevPrint("%s: rate limit exceeded, dropping request\n", handler);
        return false;
    }
    // Checked last, so a request with too long a challenge gets no answer but has still been
    // counted in both buckets.
    return Cmd_Arg(1).size() <= MAX_CHALLENGE_CHARS;
}

/// As many whole lines as fit.
FixedString<MAX_ANSWER_CHARS + 1> PlayerLines(std::size_t room) {
    FixedString<MAX_ANSWER_CHARS + 1> lines;
    for (const svClient_t& client : svs.slots) {
        if (!client.isConnected()) continue;
        const auto line = Formatted<64>("%i %i \"%s\"\n", SV_PlayerScore(client), client.ping, client.name);
        // Stops at the first line that does not fit, even if a shorter one follows.
        if (lines.length() + line.length() > room) break;
        lines += line;
    }
    return lines;
}

void SetNumber(InfoString& info, std::string_view key, int64_t value) {
    Info_SetValueForKey(info, key, Formatted<16>("%i", value));
}

}  // namespace

void SV_InitQueryLimit() { queryBucket = {}; }

void SVC_Status(const netAddr_t& from) {
    if (!DeservesAnswer(from, "SVC_Status")) return;
    InfoString info(Cvar_BuildInfoString(CVAR_SERVERINFO));
    Info_SetValueForKey(info, "challenge", Cmd_Arg(1));
    // Measured once the challenge is in, since the players get only what is left: an info of 900
    // characters leaves 1395 - 16 - 900 = 479. The 16 are "statusResponse" and the two line
    // breaks.
    const auto players = PlayerLines(MAX_ANSWER_CHARS - STATUS_FRAME_CHARS - info.length());
    NET_SendOOBText(NETSIDE_SERVER, from, "statusResponse\n%s\n%s", info, players);
}

void SVC_Info(const netAddr_t& from) {
    if (!DeservesAnswer(from, "SVC_Info")) return;
    // Private slots are the first ones and are left out of all counts below: 4 private of 20 show
    // as 16. The limit matters because `sv_privateClients` may exceed the slots, and `subspan`
    // must not start past the end.
    const auto publicSlots = svs.slots.subspan(std::min<std::size_t>(svVars.privateClients->integer, svs.slots.size()));

    InfoString info;
    Info_SetValueForKey(info, "challenge", Cmd_Arg(1));
    SetNumber(info, "protocol", comVars.protocol->integer);
    Info_SetValueForKey(info, "hostname", svVars.hostname->string);
    Info_SetValueForKey(info, "mapname", svVars.mapname->string);
    SetNumber(info, "clients", std::ranges::count_if(publicSlots, &svClient_t::isConnected));
    SetNumber(info, "g_humanplayers", std::ranges::count_if(publicSlots, &svClient_t::isConnectedHuman));
    SetNumber(info, "sv_maxclients", std::ssize(publicSlots));
    SetNumber(info, "gametype", svVars.gametype->integer);
    SetNumber(info, "pure", svVars.pure->integer);
    SetNumber(info, "g_needpass", Cvar_IntByName("g_needpass"));
    Info_SetValueForKey(info, "game", Cvar_StringByName("fs_game"));
    NET_SendOOBText(NETSIDE_SERVER, from, "infoResponse\n%s", info);
}
