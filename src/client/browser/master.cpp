/*
 * Asks master servers for game servers and collects their answers in the global list. The command
 * either queues one command per configured master or sends a single request; sending remembers the
 * master's address and empties the list. Answer packets are accepted from remembered addresses,
 * parsed into entries and added one by one. The duplicate filter mirrors the list, so the two have
 * to be emptied together, and addresses beyond the list's capacity go to a reserve in cls.
 */
#include "client/browser/master.h"

#include "base/fixed_vector.h"
#include "client/browser/server_list.h"
#include "client/connection/connection.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "network/out_of_band.h"

namespace {

constexpr int MAX_MASTERS = 5;
constexpr int ALL_MASTERS = 0;
constexpr int FIRST_KEYWORD = 3;
constexpr int32_t NET_ENABLE_IPV4 = 1;

/// Each entry of an answer is a marker, the host's bytes and the port.
constexpr uint8_t IPV4_MARKER = '\\';
constexpr uint8_t IPV6_MARKER = '/';

using AnswerEntries = FixedVector<netAddr_t, 256>;

/// The addresses in the global list, hashed, since several masters name mostly the same thousands of servers.
class DuplicateFilter {
public:
    /// False when the address is known already. A full filter lets new ones pass without noting them.
    bool admit(const netAddr_t& address) {
        Record*& chain = buckets_[BucketOf(address)];
        for (const Record* record = chain; record; record = record->next) {
            if (NET_CompareAdrAndPort(record->address, address)) return false;
        }
        if (!records_.full()) {
            // The new record takes the old head as its next, so this must come before the head
            // changes. The chains point into records_, whose elements have to stay where they are.
            records_.push_back({address, chain});
            chain = &records_[records_.size() - 1];
        }
        return true;
    }

    void clear() {
        buckets_.fill(nullptr);
        records_.clear();
    }

private:
    static constexpr uint32_t BUCKETS = 1024;

    struct Record {
        netAddr_t address;
        Record* next = nullptr;
    };

    static uint32_t BucketOf(const netAddr_t& address) {
        uint32_t hash = 0;
        // The port is left out, so servers on one host share a chain and are told apart by the
        // full comparison in admit.
        for (const uint8_t byte : address.hostBytes()) hash = hash * 101 + byte;
        return (hash ^ (hash >> 16)) % BUCKETS;
    }

    std::array<Record*, BUCKETS> buckets_{};
    FixedVector<Record, MAX_GLOBAL_SERVERS> records_;
};

DuplicateFilter listed;

/// Where each master was last asked. Nobody else may fill the list.
std::array<netAddr_t, MAX_MASTERS> askedMasters;

// Compares the host without the port, so an answer may come from another port of the master.
bool WasAsked(const netAddr_t& sender) {
    return std::ranges::any_of(askedMasters, [&](const netAddr_t& each) { return NET_CompareBaseAdr(each, sender); });
}

std::string_view MasterName(int number) { return Cvar_StringByName(Formatted<16>("sv_master%d", number)); }

void QueryAllMasters() {
    bool anySet = false;
    for (int number = 1; number <= MAX_MASTERS; ++number) {
        if (MasterName(number).empty()) continue;
        // Each queued line comes back through CL_GlobalServers_f with a number from 1 to 5 and so
        // reaches QueryMaster.
        Cbuf_AddText(Com_FormatTemp("globalservers %d %s %s\n", number, Cmd_Arg(2), Cmd_JoinArgs(FIRST_KEYWORD)));
        anySet = true;
    }
    if (!anySet) Com_Print("CL_GlobalServers_f: Error: No master server addresses.\n");
}

// Reads the arguments of the running command, so it must be called while they are current.
// Protocol 68 with the keywords full and empty gives "getservers 68 full empty" for an IPv4
// master.
FixedString<MAX_STRING_CHARS> RequestFor(const netAddr_t& master) {
    FixedString<MAX_STRING_CHARS> request;
    if (master.type == ADR_IPV6) {
        Com_sprintf(request, "getserversExt %s %s", PROTOCOL_GAME_NAME, Cmd_Arg(2));
        if (!(Cvar_IntByName("net_enabled") & NET_ENABLE_IPV4)) request += " ipv6";
    } else {
        Com_sprintf(request, "getservers %s", Cmd_Arg(2));
    }
    for (int keyword = FIRST_KEYWORD; keyword < Cmd_ArgCount(); ++keyword) (request += ' ') += Cmd_Arg(keyword);
    return request;
}

// Expects a number from 1 to MAX_MASTERS, as it indexes askedMasters. The early returns leave the
// present list untouched.
void QueryMaster(int number) {
    const std::string_view name = MasterName(number);
    if (name.empty()) return Com_Print("CL_GlobalServers_f: Error: No master server address given.\n");
    netAddr_t master;
    const AddressParseResult parsed = NET_ParseAddress(name, master, ADR_NONE);
    if (parsed == ADDRESS_INVALID) {
        return Com_Print("CL_GlobalServers_f: Error: could not resolve address of master %s\n", name);
    }
    if (parsed == ADDRESS_WITH_DEFAULT_PORT) master.setPortNumber(NET_MASTER_PORT);

    Com_Print("Requesting servers from %s (%s)...\n", name, NET_AddressToTextWithPort(master));
    askedMasters[number - 1] = master;
    // Addresses still in the filter would be refused as duplicates although the list no longer
    // holds them.
    listed.clear();
    cls.numglobalservers = AWAITING_MASTER;
    cls.numGlobalServerAddresses = 0;
    cls.pingUpdateSource = SOURCE_GLOBAL;
    NET_SendOOBText(NETSIDE_CLIENT, master, "%s", RequestFor(master));
}

netAddr_t ReadEntry(ByteReader& reader, const netAddr_t& master) {
    netAddr_t address;
    if (reader.u8() == IPV6_MARKER) {
        address.type = ADR_IPV6;
        address.ipv6 = reader.read<decltype(address.ipv6)>();
        // The entry carries no scope, so the master's own is used.
        address.scopeId = master.scopeId;
    } else {
        address.type = ADR_IPV4;
        address.ipv4 = reader.read<decltype(address.ipv4)>();
    }
    address.setPortNumber(reader.u16BigEndian());
    return address;
}

/// A master ends its list with a marker and a word that would pass for an address. So only an entry that another
/// marker follows counts.
AnswerEntries ParseAnswer(ByteReader reader, const netAddr_t& master, bool extended) {
    // Peeks through a copy, so the reader itself does not move.
    const auto atMarker = [&] {
        const uint8_t next = ByteReader(reader).u8();
        return next == IPV4_MARKER || (extended && next == IPV6_MARKER);
    };
    while (!reader.atEnd() && !atMarker()) reader.skip(1);

    AnswerEntries entries;
    while (!entries.full()) {
        // An IPv4 entry takes 1 + 4 + 2 = 7 bytes. The last real entry is followed by the closing
        // marker and is kept; the closing word is read as an address, has no marker after it and
        // is dropped.
        const netAddr_t address = ReadEntry(reader, master);
        if (!atMarker()) break;
        entries.push_back(address);
    }
    return entries;
}

void AddGlobalServer(const netAddr_t& address) {
    const ServerList list = *CL_ServerList(SOURCE_GLOBAL);
    if (!list.full()) {
        // Asked once there is known to be room, so the filter notes just the addresses that enter
        // the list. The reserve is filled without this check.
        if (listed.admit(address)) CL_ResetServer(list.append(), address);
    } else if (cls.numGlobalServerAddresses < MAX_GLOBAL_SERVERS) {
        cls.globalServerAddresses[cls.numGlobalServerAddresses++] = address;
    }
}

}  // namespace

void CL_GlobalServers_f() {
    const int number = ParseInt(Cmd_Arg(1));
    if (Cmd_ArgCount() < 3 || number < 0 || number > MAX_MASTERS) {
        return Com_Print("usage: globalservers <master# 0-%d> <protocol> [keywords]\n", MAX_MASTERS);
    }
    number == ALL_MASTERS ? QueryAllMasters() : QueryMaster(number);
}

void CL_ServersResponse(const netAddr_t& from, msg_t& msg, bool extended) {
    if (!WasAsked(from)) return Com_DevPrint("Server list from %s was not asked for.\n", NET_AddressToText(from));
    // The first packet ends the wait; later ones find a real count and add to it. This has to come
    // before AddGlobalServer, which appends to the list.
    if (cls.numglobalservers == AWAITING_MASTER) cls.numglobalservers = 0;

    const AnswerEntries entries = ParseAnswer(ByteReader(msg.contents()), from, extended);
    for (const netAddr_t& address : entries) AddGlobalServer(address);
    Com_Print("getserversResponse:%3d servers parsed (total %d)\n", entries.size(),
              cls.numglobalservers + cls.numGlobalServerAddresses);
}
