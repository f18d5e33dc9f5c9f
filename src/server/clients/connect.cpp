/*
 * Takes a "connect" request through a fixed sequence in which a step that fails ends it.
 * ConnectRequest carries what the checks have parsed, ChooseSlot then finds a place for the
 * sender, and FillSlot writes the request into it. The game module has the last word, and Welcome
 * marks the client as connected only after that. Refuse and the version check share one limit,
 * connectRefusalBucket, so a sender may be turned away without an answer.
 */
#include "server/clients/connect.h"

#include <algorithm>

#include "core/command_args.h"
#include "core/error.h"
#include "core/print.h"
#include "network/out_of_band.h"
#include "server/clients/challenge.h"
#include "server/clients/country.h"
#include "server/clients/drop.h"
#include "server/clients/slots.h"
#include "server/clients/userinfo.h"
#include "server/filter/check.h"
#include "server/game/module.h"
#include "server/passwords.h"
#include "server/queries/heartbeat.h"
#include "server/variables.h"

namespace {

constexpr int32_t REFUSAL_BURST = 10;
constexpr int32_t REFUSAL_PERIOD_MSEC = 200;

/// Over all addresses, since anyone can forge one and so aim the refusals at a third party.
LeakyBucket connectRefusalBucket;

/// What a "connect" asks for, as far as it has been checked.
struct ConnectRequest {
    netAddr_t from;
    InfoString userinfo;
    int32_t challenge = 0;
    int32_t zxport = 0;
    bool legacyProtocol = false;
    bool longCommands = false;
    CountryCode country{};

    // The checks take an empty value for a missing key.
    std::string_view operator[](std::string_view key) const { return Info_ValueForKey(userinfo, key); }
};

constexpr std::string_view USERINFO_TOO_LONG =
    "print\nUserinfo string length exceeded.  Try removing setu cvars from your config.\n";

// Asking counts towards the limit, so call it once for each refusal, just before sending.
bool MayRefuse() { return !SV_RateLimitBucket(connectRefusalBucket, REFUSAL_BURST, REFUSAL_PERIOD_MSEC); }

/// Tells the sender why, unless too many have been told lately. Always false, for a check to return.
bool Refuse(const ConnectRequest& request, std::string_view packet) {
    if (MayRefuse()) NET_SendOOBText(NETSIDE_SERVER, request.from, "%s", packet);
    return false;
}

/// A connection counts only from its first message, so that forged ones cannot lock a host out.
bool CheckHostLimit(const ConnectRequest& request) {
    // Ports are not compared, so players behind one address share the limit. With a limit of 3 and
    // two counted connections, 2 < 3 lets this one in as the third.
    const auto connections = std::ranges::count_if(svs.slots, [&](const svClient_t& client) {
        return client.isConnectedHuman() && !client.awaitingFirstMessage &&
               NET_CompareBaseAdr(request.from, client.netchan.remoteAddress);
    });
    return connections < svVars.maxClientsPerIP->integer || Refuse(request, "print\nToo many connections.\n");
}

bool ReadChallenge(ConnectRequest& request) {
    if (request["challenge"].empty()) return Refuse(request, "print\nMissing challenge in userinfo.\n");
    request.challenge = ParseInt(request["challenge"]);
    return NET_IsLoopback(request.from) || SV_IsValidChallenge(request.from, request.challenge) ||
           Refuse(request, "print\nIncorrect challenge, please reconnect.\n");
}

bool ReadProtocol(ConnectRequest& request) {
    if (request["protocol"].empty()) return Refuse(request, "print\nMissing protocol in userinfo.\n");
    const int32_t version = ParseInt(request["protocol"]);
    request.legacyProtocol = version == LEGACY_PROTOCOL_VERSION;
    // A legacy client does not get long commands, even if it sends a "client" key.
    request.longCommands = version == PROTOCOL_VERSION && !request["client"].empty();
    if (request.legacyProtocol || version == PROTOCOL_VERSION) return true;
    // Refuse takes finished text, so this formatted answer asks for permission itself.
    if (MayRefuse()) {
        NET_SendOOBText(NETSIDE_SERVER, request.from, "print\nServer uses protocol version %i (yours is %i).\n",
                        PROTOCOL_VERSION, version);
    } else {
        Com_DevPrint("    rejected connect from version %i\n", version);
    }
    return false;
}

bool ReadPortValue(ConnectRequest& request) {
    request.zxport = ParseInt(request["zxport"]);
    return !request["zxport"].empty() || Refuse(request, "print\nMissing zxport in userinfo.\n");
}

/// Takes out the keys that served only the handshake, and puts in the server's own.
bool CompleteUserinfo(ConnectRequest& request) {
    // The checks before this one have copied these values into the request's fields; reading the
    // keys later would find nothing. "password" stays, because FirstUsableSlot still needs it.
    for (const std::string_view key : {"challenge", "zxport", "protocol", "client"}) {
        Info_DeleteKey(request.userinfo, key);
    }
    if (svVars.clientTLD->enabled()) request.country = SV_CountryOf(request.from);
    return SV_StampUserinfo(request.userinfo, request.from, request.country) || Refuse(request, USERINFO_TOO_LONG);
}

// Judges the completed user information, with the server's own keys in it. An empty reason lets
// the request pass.
bool CheckFilter(const ConnectRequest& request) {
    const std::string_view reason = SV_FilterCheck(request.userinfo, request.from);
    if (reason.empty()) return true;
    NET_SendOOBText(NETSIDE_SERVER, request.from, "print\n%s\n", reason);
    Com_DevPrint("Engine rejected a connection: %s.\n", reason);
    return false;
}

bool CheckReconnectLimit(const ConnectRequest& request, const svClient_t& former) {
    const int32_t elapsed = WrappingSub(svs.serverTime, former.lastConnectTime);
    const int32_t limit = svVars.reconnectLimit->integer * 1000;
    // True only for 0 <= elapsed < limit, so a limit of 0 refuses nobody, and a last connect time
    // ahead of the server's does not lock the player out.
    if (!IsIndex(elapsed, limit)) return true;
    if (Com_IsDeveloper()) Com_Print("%s:reconnect rejected : too soon\n", NET_AddressToText(request.from));
    // Rounded up so that the answer never says 0 seconds: with a limit of 3000 and 1200 elapsed,
    // the remaining 1800 becomes 2000, which gives 2 seconds.
    const int32_t seconds = RoundUp(limit - elapsed, 1000) / 1000;
    return Refuse(request,
                  Formatted<64>("print\nReconnecting, please wait %i second%s.\n", seconds, seconds == 1 ? "" : "s"));
}

svClient_t* FirstSlotWhere(FunctionRef<bool(const svClient_t&)> holds) {
    const auto found = std::ranges::find_if(svs.slots, holds);
    return found == svs.slots.end() ? nullptr : &*found;
}

/// The first `sv_privateClients` slots are kept for those who know the password.
int32_t FirstUsableSlot(const ConnectRequest& request) {
    SV_CheckPasswordsCarriable();
    if (SV_IsPassword(request["password"], svVars.privatePassword->string)) return 0;
    // The clamp keeps ChooseSlot's subspan within the slots. With 2 private slots of 8, others get
    // slots 2 to 7; with 8 or more private, their usable span is empty.
    return std::min(svVars.privateClients->integer, static_cast<int32_t>(svs.slots.size()));
}

svClient_t* LongestFreeSlot(std::span<svClient_t> usable) {
    svClient_t* best = nullptr;
    for (svClient_t& client : usable) {
        if (client.state != CS_FREE) continue;
        // The wrapping difference keeps the order right when the time overflows. For change times
        // 5000 and 3000, 3000 - 5000 is negative, so the second slot wins; equal times keep the
        // earlier slot.
        if (!best || WrappingSub(client.slotChangeTime, best->slotChangeTime) < 0) best = &client;
    }
    return best;
}

/// The player who runs the server comes before its bots.
svClient_t& EvictBotForHost(std::span<svClient_t> usable) {
    // Reached only when no usable slot is free. The all_of test also holds for an empty span,
    // hence the separate look at the last slot; raising the error leaves the function, so no human
    // is thrown out.
    svClient_t& last = svs.slots.back();
    // With every slot a private one, the last is not among the usable.
    if (!std::ranges::all_of(usable, &svClient_t::isBot) || last.isConnectedHuman()) {
        Com_RaiseError(ERR_DROP, "server is full on local connect");
    }
    SV_DisconnectSlot(last, "only bots on server");
    return last;
}

/// Null after a refusal.
svClient_t* ChooseSlot(const ConnectRequest& request) {
    const auto isSender = [&](const svClient_t& client) {
        return NET_CompareAdrAndPort(request.from, client.netchan.remoteAddress);
    };
    // A slot keeps its last remote address after the player has left, so this may find a free slot
    // as well as one in use. The reconnect limit applies to both.
    svClient_t* former = FirstSlotWhere(isSender);
    if (former && !CheckReconnectLimit(request, *former)) return nullptr;

    // Here the zxport must match too, since the sender takes over the slot of the live client,
    // even if it is a private one.
    svClient_t* live = FirstSlotWhere([&](const svClient_t& client) {
        return client.state != CS_FREE && isSender(client) && client.netchan.zxport == request.zxport;
    });
    if (live) {
        Com_Print("%s:reconnect\n", NET_AddressToText(request.from));
        return live;
    }

    const int32_t firstUsable = FirstUsableSlot(request);
    // A freed private slot is not handed back without the password, even to the player who had it.
    if (former && former->state == CS_FREE && SV_ClientNumber(*former) >= firstUsable) {
        Com_Print("%s: reuse slot %i\n", NET_AddressToText(request.from), SV_ClientNumber(*former));
        return former;
    }
    const std::span<svClient_t> usable = svs.slots.subspan(firstUsable);
    if (svClient_t* rested = LongestFreeSlot(usable)) return rested;
    if (NET_IsLoopback(request.from)) return &EvictBotForHost(usable);
    NET_SendOOBText(NETSIDE_SERVER, request.from, "print\nServer is full.\n");
    Com_DevPrint("Rejected a connection.\n");
    return nullptr;
}

/// The slot stays free until the game module has agreed.
void FillSlot(svClient_t& client, const ConnectRequest& request) {
    // Clearing must come first, as it would wipe what is set below. SV_ApplyUserinfo comes last,
    // as it needs the user information stored just before it.
    SV_ClearSlot(client);
    client.legacyProtocol = request.legacyProtocol;
    client.longCommands = request.longCommands;
    client.challenge = request.challenge;
    Netchan_InitChannel(NETSIDE_SERVER, client.netchan, request.from, request.zxport, request.challenge,
                        request.legacyProtocol);
    client.userinfo = request.userinfo;
    client.tld = request.country;
    client.countryName = SV_CountryName(request.country);
    SV_ApplyUserinfo(client, true, false);
}

bool OfferToGame(const svClient_t& client) {
    // Must exist before the game module is asked: it notes where each client's command queue ends,
    // and an announcement queued during the call is found from there.
    const ArrivalNotices notices;
    if (const auto refusal = SV_OfferClientToGame(client, true)) {
        NET_SendOOBText(NETSIDE_SERVER, client.netchan.remoteAddress, "print\n%s\n", *refusal);
        Com_DevPrint("Game rejected a connection: %s.\n", *refusal);
        return false;
    }
    if (svVars.clientTLD->enabled()) notices.addCountryOf(client);
    return true;
}

void Welcome(svClient_t& client) {
    NET_SendOOBText(NETSIDE_SERVER, client.netchan.remoteAddress, "connectResponse %d", client.challenge);
    Com_DevPrint("Going from CS_FREE to CS_CONNECTED for %s\n", client.name);
    client.state = CS_CONNECTED;
    // Later requests depend on these times: CheckReconnectLimit reads lastConnectTime, and
    // LongestFreeSlot compares slotChangeTime.
    client.lastPacketTime = client.lastConnectTime = client.slotChangeTime = svs.serverTime;
    SV_SnapshotSoon(client);
    SV_ToxicRefund(client.netchan.remoteAddress, ADDRESS_PERIOD_MSEC);
    client.awaitingFirstMessage = true;
    // Whatever its first message acknowledges is newer, so that it is answered with the gamestate.
    client.gamestateMessage = -1;

    // Server lists care most about whether a server is empty or full.
    const int32_t connected = SV_ConnectedCount();
    if (connected == 1 || connected == std::ssize(svs.slots)) SV_HeartbeatSoon();
}

}  // namespace

void SV_InitConnectLimit() { connectRefusalBucket = {}; }

void SV_DirectConnect(const netAddr_t& from, bool cut) {
    Com_DevPrint("SVC_DirectConnect()\n");
    // Dropped without an answer, so that a flood in the name of one address sends no traffic back
    // to it.
    if (SV_RateLimitAddress(from, ADDRESS_BURST, ADDRESS_PERIOD_MSEC)) {
        if (Com_IsDeveloper()) {
            Com_Print("SV_DirectConnect: rate limit from %s exceeded, dropping request\n", NET_AddressToText(from));
        }
        return;
    }

    ConnectRequest request{.from = from, .userinfo = InfoString(Cmd_Arg(1))};
    if (cut) {
        Refuse(request, USERINFO_TOO_LONG);
        return;
    }
    // The order matters: CompleteUserinfo deletes keys that the three readers before it need, and
    // CheckFilter needs its result.
    const bool isAcceptable = CheckHostLimit(request) && ReadChallenge(request) && ReadProtocol(request) &&
                              ReadPortValue(request) && CompleteUserinfo(request) && CheckFilter(request);
    if (!isAcceptable) return;
    // A request that passed the checks gets back its share of the address's limit; refused ones
    // keep counting.
    SV_RateRefund(from, ADDRESS_PERIOD_MSEC);

    svClient_t* client = ChooseSlot(request);
    if (!client) return;
    FillSlot(*client, request);
    if (OfferToGame(*client)) Welcome(*client);
}
