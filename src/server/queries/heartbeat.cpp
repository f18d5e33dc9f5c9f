/*
 * Tells the master servers of this server at intervals, with their resolved addresses cached in
 * `masterAddresses`. `SV_SendHeartbeats` can be called every frame: it returns until
 * `svs.heartbeatDue` is reached, then sets the next time and goes through the masters. The other
 * two functions work by moving that time to now.
 */
#include "server/queries/heartbeat.h"

#include <algorithm>
#include <array>

#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/out_of_band.h"
#include "network/socket/sockets.h"
#include "server/variables.h"

namespace {

constexpr std::string_view PROTOCOL_FAMILY = "VexorArena-1";
constexpr int32_t HEARTBEAT_MSEC = 5 * 60 * 1000;
constexpr int32_t RESOLVE_MSEC = 24 * 60 * 60 * 1000;

/// Each is of no type when the master has none.
struct MasterAddresses {
    netAddr_t ipv4;
    netAddr_t ipv6;
};
std::array<MasterAddresses, MAX_MASTER_SERVERS> masterAddresses;

bool Resolve(std::string_view name, netAddr_t& address, netAddrType family) {
    const AddressParseResult result = NET_ParseAddress(name, address, family);
    if (result == ADDRESS_INVALID) return false;
    // A name that gives its own port keeps it.
    if (result == ADDRESS_WITH_DEFAULT_PORT) address.setPortNumber(NET_MASTER_PORT);
    Com_Print("%s resolved to %s\n", name, NET_AddressToTextWithPort(address));
    return true;
}

MasterAddresses ResolveMaster(std::string_view name, int32_t families) {
    // A family that is not asked for, or fails to resolve, stays `ADR_NONE` and is skipped when
    // sending.
    MasterAddresses addresses;
    if (families & NETF_IPV4) {
        Com_Print("Resolving %s (IPv4)\n", name);
        if (!Resolve(name, addresses.ipv4, ADR_IPV4)) Com_Print("%s has no IPv4 address.\n", name);
    }
    if (families & NETF_IPV6) {
        Com_Print("Resolving %s (IPv6)\n", name);
        if (!Resolve(name, addresses.ipv6, ADR_IPV6)) Com_Print("%s has no IPv6 address.\n", name);
    }
    return addresses;
}

void SendToMaster(int index, int32_t families) {
    cvar_t& master = *svVars.masters[index];
    if (master.string.empty()) return;
    MasterAddresses& addresses = masterAddresses[index];
    // A changed name is resolved at once, any other after 24 hours. Taking the wrapped difference
    // keeps the comparison right when the server's time overflows.
    if (master.modified || WrappingSub(svs.serverTime, svs.masterResolveDue[index]) > 0) {
        // Set before the lookup, whatever its result: a name that fails is not tried again at each
        // heartbeat, which would block the server every five minutes.
        svs.masterResolveDue[index] = WrappingAdd(svs.serverTime, RESOLVE_MSEC);
        master.modified = false;
        addresses = ResolveMaster(master.string, families);
    }
    if (addresses.ipv4.type == ADR_NONE && addresses.ipv6.type == ADR_NONE) return;

    Com_Print("Sending heartbeat to %s\n", master.string);
    for (const netAddr_t& address : {addresses.ipv4, addresses.ipv6}) {
        if (address.type != ADR_NONE) NET_SendOOBText(NETSIDE_SERVER, address, "heartbeat %s\n", PROTOCOL_FAMILY);
    }
}

}  // namespace

void SV_SendHeartbeats() {
    // With the heartbeat due at 300000, a call at 299900 leaves 100 ms and returns; one at 300000
    // sends.
    if (comVars.dedicated->integer != DEDICATED_INTERNET || WrappingSub(svs.heartbeatDue, svs.serverTime) > 0) return;
    const int32_t families = Cvar_IntByName("net_enabled") & (NETF_IPV4 | NETF_IPV6);
    // Returns before the due time moves, so the heartbeat goes out as soon as a network family is
    // enabled.
    if (families == 0) return;
    svs.heartbeatDue = WrappingAdd(svs.serverTime, HEARTBEAT_MSEC);
    for (int index = 0; index < MAX_MASTER_SERVERS; ++index) SendToMaster(index, families);
}

void SV_HeartbeatSoon() { svs.heartbeatDue = svs.serverTime; }

void SV_MasterGoodbye() {
    for (int round = 0; round < 2; ++round) {
        // Needed in both rounds, since sending puts the next heartbeat five minutes off.
        SV_HeartbeatSoon();
        SV_SendHeartbeats();
    }
}
