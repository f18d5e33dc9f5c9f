/*
 * Measures round trips to game servers with a fixed set of slots, each holding one request and its
 * answer. A ping fills a slot and sends a packet; the answer is matched to a waiting slot by
 * address and leaves its time and info there, which Report passes on to the server lists.
 * CL_UpdateVisiblePings starts pings for visible entries and frees the slots that are done. Local
 * scans hold no slot, so their answers can go straight into the local list.
 */
#include "client/browser/pings.h"

#include "base/info_string.h"
#include "base/text.h"
#include "client/browser/server_list.h"
#include "client/connection/connect.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command_args.h"
#include "network/out_of_band.h"
#include "network/protocol.h"

namespace {

/// The "ping" command may take the slot of a server this slow.
constexpr int32_t EXPENDABLE_MSEC = 500;
constexpr int32_t SHORTEST_PATIENCE_MSEC = 100;

/// A second server on one machine takes the next port. Every request goes twice, in case one is lost.
constexpr int LOCAL_PORTS = 4;
constexpr int LOCAL_ROUNDS = 2;

struct PingSlot {
    netAddr_t address;
    int32_t start = 0;  // By `Sys_ElapsedMsec`.
    int32_t time = 0;   // The round trip; 0 while waiting.
    InfoString info;

    // Port 0 marks a free slot, which is why clearing the address is enough to release it.
    bool isUsed() const { return address.port != 0; }
    bool isFor(const netAddr_t& server) const { return isUsed() && NET_CompareAdrAndPort(address, server); }
    // WrappingSub keeps the difference right when the clock passes its largest value.
    int32_t age() const { return WrappingSub(Sys_ElapsedMsec(), start); }
};

std::array<PingSlot, MAX_PING_SLOTS> slots;

template <typename Predicate>
PingSlot* FindSlot(Predicate matches) {
    const auto found = std::ranges::find_if(slots, matches);
    return found == slots.end() ? nullptr : &*found;
}

PingSlot* UsedSlot(int32_t number) {
    return IsIndex(number, MAX_PING_SLOTS) && slots[number].isUsed() ? &slots[number] : nullptr;
}

// Takes the first slot that is free, or whose ping or wait has reached 500 ms: an answer of 80 ms
// is kept, a wait of 600 ms is given up. If none qualifies, the slot that was started longest ago
// goes.
PingSlot& ExpendableSlot() {
    PingSlot* slot = FindSlot([](const PingSlot& each) {
        return !each.isUsed() || (each.time != 0 ? each.time : each.age()) >= EXPENDABLE_MSEC;
    });
    return slot ? *slot : *std::ranges::max_element(slots, {}, &PingSlot::age);
}

void RequestInfo(const netAddr_t& address) { NET_SendOOBText(NETSIDE_CLIENT, address, "getinfo xxx"); }

void StartPing(PingSlot& slot, const netAddr_t& address) {
    // Replaces the whole slot, so no time or info of an earlier server remains.
    slot = {address, Sys_ElapsedMsec(), 0, {}};
    RequestInfo(address);
}

/// Hands what the slot knows to the lists, and returns the ping as `CL_GetPing` does.
int32_t Report(const PingSlot& slot) {
    CL_SetServerInfoByAddress(slot.address, slot.info, slot.time);
    if (slot.time != 0) return slot.time;
    const int32_t waited = slot.age();
    // A result of 0 means keep waiting. With maxPing at 50 the limit is still 100: a wait of 80
    // gives 0, one of 120 gives 120.
    return waited >= std::max(clVars.maxPing->integer, SHORTEST_PATIENCE_MSEC) ? waited : 0;
}

std::string_view NetTypeOf(const netAddr_t& address) {
    if (address.type == ADR_IPV4 || address.type == ADR_BROADCAST) return "1";
    return address.type == ADR_IPV6 ? "2" : "0";
}

void TakeAnswer(PingSlot& slot, std::string_view info) {
    // At least 1, because 0 would read as still waiting.
    slot.time = std::max(slot.age(), 1);
    Com_DevPrint("ping time %dms from %s\n", slot.time, NET_AddressToText(slot.address));
    slot.info = info;
    // Comes after the copy, so it replaces any nettype that the server sent itself.
    Info_SetValueForKey(slot.info, "nettype", NetTypeOf(slot.address));
    Report(slot);
}

void AddLocalServer(const netAddr_t& from, msg_t& msg) {
    const ServerList list = *CL_ServerList(SOURCE_LOCAL);
    if (list.find(from)) return;
    if (list.full()) return Com_DevPrint("MAX_OTHER_SERVERS hit, dropping infoResponse\n");
    CL_ResetServer(list.append(), from);

    // The caller has already read the info string, so this is the one after it.
    std::string_view remark = MSG_ReadString(msg);
    if (remark.empty()) return;
    if (remark.ends_with('\n')) remark.remove_suffix(1);
    Com_Print("%s: %s\n", NET_AddressToTextWithPort(from), remark);
}

bool IsQueued(const ServerEntry& entry) {
    return FindSlot([&](const PingSlot& slot) { return slot.isFor(entry.address); }) != nullptr;
}

/// The ping of an entry is also `PING_UNANSWERED` while its answer is on the way.
void ReplaceIfSilent(ServerEntry& entry) {
    if (entry.ping != PING_UNANSWERED || cls.numGlobalServerAddresses == 0 || IsQueued(entry)) return;
    // Takes the last address of the reserve that master answers filled once the list was full, and
    // shrinks the reserve.
    CL_ResetServer(entry, cls.globalServerAddresses[--cls.numGlobalServerAddresses]);
}

void PingVisible(int32_t source) {
    for (ServerEntry& entry : CL_ServerList(source)->used()) {
        if (!entry.visible) continue;
        // Comes first so that the checks below see the entry's new address.
        if (source == SOURCE_GLOBAL) ReplaceIfSilent(entry);
        if (entry.ping != PING_UNMEASURED || IsQueued(entry)) continue;
        PingSlot* slot = FindSlot([](const PingSlot& each) { return !each.isUsed(); });
        // Unlike the ping command, this takes no slot from another ping; the remaining entries
        // wait for a later call.
        if (!slot) return;
        StartPing(*slot, entry.address);
    }
}

}  // namespace

void CL_LocalServers_f() {
    Com_Print("Scanning for servers on the local network...\n");
    cls.numlocalservers = 0;
    cls.pingUpdateSource = SOURCE_LOCAL;
    for (ServerEntry& entry : cls.localServers) {
        const int32_t visible = entry.visible;
        entry = {};
        entry.visible = visible;
    }

    // Eight passes over two address kinds make 16 packets. The remainder walks the ports +0 to +3
    // and then starts again, so the two requests to one port are spread apart.
    for (int request = 0; request < LOCAL_ROUNDS * LOCAL_PORTS; ++request) {
        for (const netAddrType everyone : {ADR_BROADCAST, ADR_MULTICAST6}) {
            netAddr_t address;
            address.type = everyone;
            address.setPortNumber(NET_DEFAULT_PORT + request % LOCAL_PORTS);
            RequestInfo(address);
        }
    }
}

void CL_Ping_f() {
    if (!CL_HasServerArguments()) return Com_Print("usage: ping [-4|-6] <server>\n");
    const std::optional<netAddr_t> address = CL_ResolveServerArguments();
    if (!address) return;
    StartPing(ExpendableSlot(), *address);
    CL_SetServerInfoByAddress(*address, std::nullopt, PING_UNANSWERED);
}

void CL_ServerInfoPacket(const netAddr_t& from, msg_t& msg) {
    const std::string_view info = MSG_ReadString(msg);
    const int32_t protocol = ParseInt(Info_ValueForKey(info, "protocol"));
    if (protocol != PROTOCOL_VERSION && protocol != LEGACY_PROTOCOL_VERSION) {
        return Com_DevPrint("Different protocol info packet: %s\n", info);
    }
    // A slot that already has its time is passed over, so a repeated answer cannot change the
    // ping.
    if (PingSlot* slot = FindSlot([&](const PingSlot& each) { return each.time == 0 && each.isFor(from); })) {
        TakeAnswer(*slot, info);
    } else if (cls.pingUpdateSource == SOURCE_LOCAL) {
        AddLocalServer(from, msg);
    }
}

// Returns 0 both for an unused slot and for one still waiting, but the address is empty just for
// the unused one.
int32_t CL_GetPing(int32_t slot, std::span<char> address) {
    const PingSlot* used = UsedSlot(slot);
    Zx_strncpyz(address, (used ? NET_AddressToTextWithPort(used->address) : AddressText()).view());
    return used ? Report(*used) : 0;
}

void CL_GetPingInfo(int32_t slot, std::span<char> info) {
    const PingSlot* used = UsedSlot(slot);
    Zx_strncpyz(info, used ? used->info.view() : "");
}

void CL_ClearPing(int32_t slot) {
    if (PingSlot* used = UsedSlot(slot)) used->address = {};
}

int32_t CL_GetPingQueueCount() { return static_cast<int32_t>(std::ranges::count_if(slots, &PingSlot::isUsed)); }

bool CL_UpdateVisiblePings(int32_t source) {
    if (source == SOURCE_GLOBAL_ALIAS || !CL_ServerList(source)) return false;
    cls.pingUpdateSource = static_cast<ServerSource>(source);
    PingVisible(source);

    // Counted before finished slots are freed, so the call that collects the last ping still
    // returns true.
    const bool anyInFlight = CL_GetPingQueueCount() > 0;
    for (PingSlot& slot : slots) {
        if (slot.isUsed() && Report(slot) != 0) slot.address = {};
    }
    return anyInFlight;
}
