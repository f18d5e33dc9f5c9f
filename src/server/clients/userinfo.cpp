/*
 * Turns the info string that a client sends into its rate, its snapshot interval and its name, and
 * makes the string itself fit to store. `SV_UserinfoCommand` stores the raw text, then
 * `SV_ApplyUserinfo` reads the rates, cleans and stamps the text, and shows it to the filter. That
 * order matters, since the filter should see the address that the server wrote and not one that
 * the client claimed. Either of the last two steps may disconnect the client, so a caller must
 * look at its state afterwards.
 */
#include "server/clients/userinfo.h"

#include <algorithm>

#include "base/text.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "network/local_addresses.h"
#include "server/clients/drop.h"
#include "server/clients/slots.h"
#include "server/filter/check.h"
#include "server/game/module.h"
#include "server/variables.h"

namespace {

constexpr int32_t DEFAULT_RATE = 10000;
constexpr int32_t UNLIMITED_RATE = 0;

/// Such a key would take the next appended key as its value, and so hide that pair.
void DropDanglingKey(InfoString& userinfo) {
    // `pairStart` is taken before the read moves `rest` on. In `\name\Bob\rate` the second pair
    // has no value, so the text is cut where that pair begins and the name stays.
    for (std::string_view rest = userinfo; !rest.empty();) {
        const auto pairStart = static_cast<std::size_t>(rest.data() - userinfo.c_str());
        if (!Info_ReadPair(rest).hasValue) userinfo.truncate(pairStart);
    }
}

/// The values are printed, in the log, in status lines and in other players' chat, where a line break would start
/// a line that the player wrote, and a terminal would take other control characters for commands.
void BlankControlCharacters(InfoString& userinfo) {
    std::ranges::replace_if(userinfo.buffer().first(userinfo.length()), IsControlCharacter, ' ');
}

bool IsExemptFromRate(const svClient_t& client) {
    return client.isLoopback() || (svVars.lanForceRate->enabled() && comVars.dedicated->integer != DEDICATED_INTERNET &&
                                   NET_AddressIsLocalNetwork(client.netchan.remoteAddress));
}

int32_t RateOf(const svClient_t& client) {
    if (IsExemptFromRate(client)) return UNLIMITED_RATE;
    const std::string_view wish = Info_ValueForKey(client.userinfo, "rate");
    // No wish means the default. A negative wish becomes 0, which stands for unlimited.
    int32_t rate = wish.empty() ? DEFAULT_RATE : std::max(ParseInt(wish), UNLIMITED_RATE);
    const int32_t maxRate = svVars.maxRate->integer;
    // Unlimited is the number 0 and would pass a plain comparison, so it is tested by itself: with
    // a maximum of 25000, wishes of 0 and of 90000 both give 25000. The minimum is applied last
    // and wins if the two conflict.
    if (maxRate > 0 && (rate == UNLIMITED_RATE || rate > maxRate)) rate = maxRate;
    return std::max(rate, svVars.minRate->integer);
}

int32_t SnapshotMsecOf(const svClient_t& client) {
    const std::string_view wish = Info_ValueForKey(client.userinfo, "snaps");
    const int32_t perSecond = wish.empty() || client.isLoopback() ? svVars.fps->integer : ParseInt(wish);
    // With `fps` at 20, a wish of 40 becomes 20 and gives 50 msec, while a wish of 0 becomes 1 and
    // gives 1000. The lower bound prevents a division by zero, and `std::clamp` needs `fps` to be
    // at least 1.
    return 1000 / std::clamp(perSecond, 1, svVars.fps->integer);
}

/// In place, since setting the key would refuse a name with a ';' and so leave it whole.
void CutLongName(InfoString& userinfo) {
    const std::string_view whole = userinfo;
    const std::string_view name = Info_ValueForKey(whole, "name");
    if (name.size() < MAX_NAME_LENGTH) return;
    const auto start = static_cast<std::size_t>(name.data() - whole.data());
    // One less than `MAX_NAME_LENGTH` characters are kept. Both views point into `userinfo`, so
    // the result is put together in a string of its own before it replaces the old one.
    InfoString cut(whole.substr(0, start + MAX_NAME_LENGTH - 1));
    cut += whole.substr(start + name.size());
    userinfo = cut;
}

void CorrectHandicap(InfoString& userinfo) {
    const std::string_view handicap = Info_ValueForKey(userinfo, "handicap");
    const int32_t percent = ParseInt(handicap);
    // The length test catches what the number hides: "00050" reads as 50 but has five characters,
    // so it becomes "100" just as "150" does. A missing handicap stays missing.
    if (!handicap.empty() && (percent < 1 || percent > 100 || handicap.size() > 4)) {
        Info_SetValueForKey(userinfo, "handicap", "100");
    }
}

/// False when the server's own keys do not fit.
bool UpdateIdentity(svClient_t& client) {
    BlankControlCharacters(client.userinfo);
    // Must come before the handicap and the stamp, which may append keys.
    DropDanglingKey(client.userinfo);
    if (SV_GameNeedsGuardedInput()) CutLongName(client.userinfo);
    client.name = Info_ValueForKey(client.userinfo, "name");
    CorrectHandicap(client.userinfo);
    return SV_StampUserinfo(client.userinfo, client.netchan.remoteAddress, client.tld);
}

}  // namespace

bool SV_StampUserinfo(InfoString& userinfo, const netAddr_t& address, std::string_view country) {
    BlankControlCharacters(userinfo);
    DropDanglingKey(userinfo);
    // Goes first, so that the client's own value is gone even when "ip" does not fit and the
    // second call below is never reached.
    Info_DeleteKey(userinfo, "tld");
    const AddressText host = NET_IsLoopback(address) ? AddressText("localhost") : NET_AddressToText(address);
    return Info_SetValueForKey(userinfo, "ip", host) && Info_SetValueForKey(userinfo, "tld", country);
}

void SV_ApplyUserinfo(svClient_t& client, bool updateName, bool runFilter) {
    // A bot gets no limit and one snapshot for each server frame. Its name and the filter are not
    // looked at.
    if (client.isBot()) {
        SV_SnapshotSoon(client);
        client.rate = UNLIMITED_RATE;
        client.snapshotMsec = SV_FrameMsec();
        return;
    }

    client.rate = RateOf(client);
    // An unchanged interval leaves the schedule alone, so resending the same settings does not
    // bring a snapshot forward.
    if (const int32_t snapshotMsec = SnapshotMsecOf(client); snapshotMsec != client.snapshotMsec) {
        client.snapshotMsec = snapshotMsec;
        SV_SnapshotSoon(client);
    }
    if (updateName && !UpdateIdentity(client)) return SV_DisconnectSlot(client, "userinfo string length exceeded");
    if (!runFilter) return;
    const std::string_view reason = SV_FilterCheck(client.userinfo, client.netchan.remoteAddress);
    if (!reason.empty()) SV_DisconnectSlot(client, reason);
}

void SV_UserinfoCommand(svClient_t& client) {
    if (Cmd_ArgCount() != 2 || Cmd_Arg(1).empty()) return;
    client.userinfo = Cmd_Arg(1);
    SV_ApplyUserinfo(client, true, true);
    // The client may just have been dropped, and the game is told of a change only for one that is
    // still connected.
    if (client.isConnected()) SV_CallGame(GAMEVM_CLIENT_INFO_CHANGED, SV_ClientNumber(client));
}
