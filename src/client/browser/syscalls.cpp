/*
 * Translates the user-interface module's numbered calls into operations on the server lists, pings
 * and status requests. The dispatcher picks a handler, which reads its arguments by position,
 * finds a list or entry and returns a number or copies text back to the module. Bad list or slot
 * numbers lead to neutral results such as 0, an empty text or a fallback value.
 */
#include "client/browser/syscalls.h"

#include "api/ui_calls.h"
#include "base/info_string.h"
#include "client/browser/cache.h"
#include "client/browser/pings.h"
#include "client/browser/server_list.h"
#include "client/browser/status.h"
#include "vm/syscall_args.h"

namespace {

// In place of a slot number, this addresses the whole list.
constexpr int32_t ALL_SERVERS = -1;

// The module passes these numbers, so their order must not change.
enum SortKey : int32_t { SORT_HOST_NAME, SORT_MAP_NAME, SORT_CLIENTS, SORT_GAME_TYPE, SORT_PING };
// Returned to the module as -1, 0 and 1.
enum AddResult : int32_t { ADD_REFUSED = -1, ADD_KNOWN, ADD_DONE };

/// The first argument of every call on a list names the list.
std::optional<ServerList> ListOf(const SyscallArgs& args) { return CL_ServerList(args.integer(1)); }
// `index` is the position of the argument that holds the slot number, not the slot number itself.
ServerEntry* EntryAt(const SyscallArgs& args, int index) { return CL_ServerAt(args.integer(1), args.integer(index)); }

/// Runs `fill` on a buffer of the engine's, since the module's may have no room at all, and returns a copy to it.
template <typename Text, typename Fill>
int64_t ReturnText(const SyscallArgs& args, int index, Fill fill) {
    Text text;
    fill(text.buffer());
    args.copyText(index, text);
    return 0;
}

int64_t SetOnAll(const SyscallArgs& args, int32_t ServerEntry::*field, int32_t value) {
    if (const std::optional<ServerList> list = ListOf(args)) {
        // Runs over all slots, not just those in use, so it also works while the count is 0 or
        // `AWAITING_MASTER`, and slots taken into use later carry the value.
        for (ServerEntry& entry : list->slots) entry.*field = value;
    }
    return 0;
}

// The member pointer lets one function serve both the ping and the visibility call.
int64_t FieldOr(const SyscallArgs& args, int32_t ServerEntry::*field, int32_t fallback) {
    const ServerEntry* entry = EntryAt(args, 2);
    return entry ? entry->*field : fallback;
}

int64_t CountServers(const SyscallArgs& args) {
    const std::optional<ServerList> list = ListOf(args);
    // Passed on unclamped, so the module sees -1 while the global list awaits its first answer.
    return list ? list->count : 0;
}

int64_t CopyAddress(const SyscallArgs& args) {
    const ServerEntry* entry = EntryAt(args, 2);
    // A missing entry still copies an empty text, which overwrites what the module's buffer held.
    args.copyText(3, entry ? NET_AddressToTextWithPort(entry->address) : AddressText());
    return 0;
}

int64_t CopyInfo(const SyscallArgs& args) {
    return ReturnText<InfoString>(
        args, 3, [&](std::span<char> out) { CL_ServerInfoString(args.integer(1), args.integer(2), out); });
}

int64_t MarkVisible(const SyscallArgs& args) {
    // Tested before the slot lookup, where -1 would just be an invalid index.
    if (args.integer(2) == ALL_SERVERS) return SetOnAll(args, &ServerEntry::visible, args.integer(3));
    if (ServerEntry* entry = EntryAt(args, 2)) entry->visible = args.integer(3);
    return 0;
}

AddResult Add(const SyscallArgs& args) {
    const std::optional<ServerList> list = ListOf(args);
    const std::string_view name = args.text(2);
    netAddr_t address;
    // The list is tested first because the later conditions use it. A full list refuses even a
    // server it already holds, since the search for duplicates comes after.
    if (!list || list->full() || NET_ParseAddress(args.text(3), address, ADR_NONE) == ADDRESS_INVALID) {
        return ADD_REFUSED;
    }
    if (list->find(address)) return ADD_KNOWN;
    ServerEntry& entry = list->append();
    entry.address = address;
    entry.hostName = name;
    // Only visible servers are pinged, so a server added by hand must be marked to get a ping.
    entry.visible = 1;
    return ADD_DONE;
}

int64_t Remove(const SyscallArgs& args) {
    const std::optional<ServerList> list = ListOf(args);
    netAddr_t address;
    if (!list || NET_ParseAddress(args.text(2), address, ADR_NONE) == ADDRESS_INVALID) return 0;
    // `find` returns a pointer into this very list, as `remove` requires. An unknown address
    // changes nothing.
    if (const ServerEntry* entry = list->find(address)) list->remove(*entry);
    return 0;
}

// Gives -1, 0 or 1 by comparing: 3 and 7 give 0 - 1 = -1. A subtraction could overflow for values
// far apart.
int Order(int32_t a, int32_t b) { return (a > b) - (a < b); }

// An unknown key makes all servers equal.
int Order(const ServerEntry& a, const ServerEntry& b, int32_t key) {
    switch (key) {
        case SORT_HOST_NAME: return Zx_strCompareNoCase(a.hostName, b.hostName);
        case SORT_MAP_NAME: return Zx_strCompareNoCase(a.mapName, b.mapName);
        case SORT_CLIENTS: return Order(a.clients, b.clients);
        case SORT_GAME_TYPE: return Order(a.gameType, b.gameType);
        case SORT_PING: return Order(a.ping, b.ping);
        default: return 0;
    }
}

int64_t Compare(const SyscallArgs& args) {
    const ServerEntry* first = EntryAt(args, 4);
    const ServerEntry* second = EntryAt(args, 5);
    // If either slot does not exist the two count as equal, so no missing entry is read.
    const int order = first && second ? Order(*first, *second, args.integer(2)) : 0;
    return args.flag(3) ? -order : order;
}

int64_t CopyPing(const SyscallArgs& args) {
    // One call yields two results: the address goes to argument 2 and the ping is written through
    // argument 4.
    return ReturnText<AddressText>(args, 2,
                                   [&](std::span<char> out) { args.write(4, CL_GetPing(args.integer(1), out)); });
}

int64_t CopyPingInfo(const SyscallArgs& args) {
    return ReturnText<InfoString>(args, 2, [&](std::span<char> out) { CL_GetPingInfo(args.integer(1), out); });
}

bool PollStatus(const SyscallArgs& args) {
    // A null buffer gives up the request; a null address as well resets all of them.
    if (args.isNull(2)) return CL_ServerStatus(args.optionalText(1), std::nullopt);
    BigInfoString text;
    const bool answered = CL_ServerStatus(args.optionalText(1), text.buffer());
    // Copied only once there is an answer, so the module's buffer stays untouched while it polls.
    if (answered) args.copyText(2, text);
    return answered;
}

}  // namespace

// Calls without a result return 0, which must stay distinct from none: none tells the caller that
// the number belongs to somebody else.
std::optional<int64_t> CL_DispatchBrowserTrap(const SyscallArgs& args) {
    using enum uiTrap_t;
    switch (static_cast<uiTrap_t>(args.number())) {
        case PingQueueCount: return CL_GetPingQueueCount();
        case ClearPing: CL_ClearPing(args.integer(1)); return 0;
        case GetPing: return CopyPing(args);
        case GetPingInfo: return CopyPingInfo(args);
        case UpdateVisiblePings: return CL_UpdateVisiblePings(args.integer(1));
        case ServerStatus: return PollStatus(args);

        case ServerCount: return CountServers(args);
        case ServerAddress: return CopyAddress(args);
        case ServerInfo: return CopyInfo(args);
        // A slot that does not exist looks like a server not yet pinged.
        case ServerPing: return FieldOr(args, &ServerEntry::ping, PING_UNMEASURED);
        case ServerIsVisible: return FieldOr(args, &ServerEntry::visible, 0);
        case CompareServers: return Compare(args);

        case MarkServerVisible: return MarkVisible(args);
        case ResetPings: return SetOnAll(args, &ServerEntry::ping, PING_UNMEASURED);
        case AddServer: return Add(args);
        case RemoveServer: return Remove(args);
        case LoadServerCache: CL_LoadServerCache(); return 0;
        case SaveServerCache: CL_SaveServerCache(); return 0;
        default: return std::nullopt;
    }
}
