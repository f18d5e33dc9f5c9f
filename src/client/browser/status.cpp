/*
 * Keeps a small table of status requests, shared by the console command and the menu's polling. A
 * request marks its slot as pending, the answer fills the slot's text, and the slot is then
 * released: at once for the console, on pick-up for the menu. Answers are matched to slots by
 * address and port alone.
 */
#include "client/browser/status.h"

#include "base/info_string.h"
#include "base/text.h"
#include "client/connection/connect.h"
#include "client/connection/connection.h"
#include "client/state.h"
#include "client/variables.h"
#include "network/out_of_band.h"

namespace {

constexpr int MAX_STATUS_SLOTS = 16;

struct StatusSlot {
    BigInfoString text;  // The settings, an empty key, and each player's line, all between backslashes.
    netAddr_t address;
    int32_t time = 0;       // Of the answer, by `Sys_ElapsedMsec`.
    int32_t startTime = 0;  // Of the request.
    // Sent and not answered yet; until this clears, the text is not that of the current request.
    bool pending = false;
    bool print = false;     // The console asked.
    // True from the start, so that fresh slots count as spare.
    bool retrieved = true;  // Nobody waits for it, so another server may have it.
};

std::array<StatusSlot, MAX_STATUS_SLOTS> slots;

StatusSlot* FindSlot(const netAddr_t& address) {
    for (StatusSlot& slot : slots) {
        if (NET_CompareAdrAndPort(slot.address, address)) return &slot;
    }
    return nullptr;
}

// Prefers the address's own slot, then a released one, then the one with the earliest start. The
// result may therefore still belong to another server, and callers must compare the address.
StatusSlot& ChooseSlot(const netAddr_t& address) {
    if (StatusSlot* own = FindSlot(address)) return *own;
    const auto spare = std::ranges::find_if(slots, &StatusSlot::retrieved);
    return *(spare != slots.end() ? spare : std::ranges::min_element(slots, {}, &StatusSlot::startTime));
}

void Request(StatusSlot& slot, const netAddr_t& address, bool print) {
    slot.address = address;
    slot.time = 0;
    slot.startTime = Sys_ElapsedMsec();
    slot.pending = true;
    slot.print = print;
    slot.retrieved = false;
    NET_SendOOBText(NETSIDE_CLIENT, address, "getstatus");
}

bool IsOverdue(const StatusSlot& slot) {
    // The wrapping difference stays right when the clock overflows. Started at 1000 with a resend
    // time of 750, a request is overdue from 1751 on.
    return WrappingSub(Sys_ElapsedMsec(), slot.startTime) > clVars.serverStatusResendTime->integer;
}

void PrintSettings(std::string_view info) {
    Com_Print("Server settings:\n");
    // Each read takes a pair off the front of this local view, which ends the loop; the slot's
    // text is untouched.
    while (!info.empty()) {
        const InfoPair pair = Info_ReadPair(info);
        Com_Print("%-24s%s\n", pair.key, pair.value);
    }
    Com_Print("\nPlayers:\n");
    Com_Print("num: score: ping: name:\n");
}

void PrintPlayer(int index, std::string_view line) {
    // Counted first, because the two reads below cut the line. "12 48 Bob" has two blanks and
    // gives score 12, ping 48 and the name Bob.
    const bool hasName = Zx_strCharOccurrences(line, ' ') >= 2;
    const int32_t score = ParseInt(TakeUntil(line, ' '));
    const int32_t ping = ParseInt(TakeUntil(line, ' '));
    Com_Print("%-2d   %-3d    %-3d   %s\n", index, score, ping, hasName ? line : "unknown");
}

std::optional<netAddr_t> CurrentServer() {
    if (cls.state == CONNSTATE_IN_GAME && !clConn.demoplaying) return clConn.serverAddress;
    Com_Print("Not connected to a server.\n");
    Com_Print("usage: serverstatus [-4|-6] <server>\n");
    return std::nullopt;
}

}  // namespace

void CL_ServerStatus_f() {
    const std::optional<netAddr_t> address = CL_HasServerArguments() ? CL_ResolveServerArguments() : CurrentServer();
    // Unlike the menu's polling, the console takes over the chosen slot even if somebody still
    // waits for it.
    if (address) Request(ChooseSlot(*address), *address, true);
}

void CL_ServerStatusResponse(const netAddr_t& from, msg_t& msg) {
    StatusSlot* slot = FindSlot(from);
    // An answer from an address that holds no slot is dropped.
    if (!slot) return;

    slot->text = MSG_ReadLine(msg);
    if (slot->print) PrintSettings(slot->text);
    slot->text += '\\';
    int index = 0;
    // The first empty line ends the players. The printed number is the position in the answer.
    for (std::string_view player; !(player = MSG_ReadLine(msg)).empty(); ++index) {
        (slot->text += '\\') += player;
        if (slot->print) PrintPlayer(index, player);
    }
    slot->text += '\\';

    slot->time = Sys_ElapsedMsec();
    slot->pending = false;
    // The console has already shown everything; a menu request stays held until it is polled.
    if (slot->print) slot->retrieved = true;
}

bool CL_ServerStatus(std::optional<std::string_view> addressText, std::optional<std::span<char>> out) {
    if (!addressText) {
        slots.fill({});
        return false;
    }
    netAddr_t address;
    if (NET_ParseAddress(*addressText, address, ADR_NONE) == ADDRESS_INVALID) return false;

    StatusSlot& slot = ChooseSlot(address);
    if (!out) {
        slot.retrieved = true;
        return false;
    }
    const bool isOwn = NET_CompareAdrAndPort(slot.address, address);
    // The slot keeps its text after pick-up, so polling again gives the same answer until the slot
    // is asked anew, reused or reset.
    if (isOwn && !slot.pending) {
        Zx_strncpyz(*out, slot.text.view());
        slot.retrieved = true;
        slot.startTime = 0;
        return true;
    }
    // Its own request is repeated only when overdue. A slot of another server is taken only if
    // released; when all are held, the caller gets false and tries again on a later poll.
    if (isOwn ? IsOverdue(slot) : slot.retrieved) Request(slot, address, false);
    return false;
}
