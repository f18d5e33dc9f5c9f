/*
 * Sends the text of an "rcon" line, with the password in front, as one connectionless packet to a
 * server. The target is the connected server or, failing that, the one named by a cvar. Each
 * command records its target, and that record is what later decides whether an address may print
 * here.
 */
#include "client/browser/remote_console.h"

#include "base/text.h"
#include "client/connection/connection.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "network/out_of_band.h"

namespace {

// Its length is what gets cut from the raw line: "rcon status" loses five characters and leaves
// "status".
constexpr std::string_view COMMAND_PREFIX = "rcon ";

// Only the latest target is kept, so a command to a second server ends the first one's right to
// print.
netAddr_t lastTarget;

// A live connection wins over the cvar. While a demo plays the cvar is used, even if the client
// counts as connected.
std::optional<netAddr_t> Target() {
    if (CL_IsConnected() && !clConn.demoplaying) return clConn.netchan.remoteAddress;
    if (clVars.rconAddress->string.empty()) {
        Com_Print("You must either be connected,\nor set the 'rconAddress' cvar\nto issue rcon commands\n");
        return std::nullopt;
    }
    netAddr_t address;
    if (NET_ParseAddress(clVars.rconAddress->string, address, ADR_NONE) == ADDRESS_INVALID) {
        Com_Print("^3Bad server address - %s\n", clVars.rconAddress->string);
        return std::nullopt;
    }
    if (address.port == 0) address.setPortNumber(NET_DEFAULT_PORT);
    return address;
}

/// Whether the server would part the password into words, or take a comment mark in it for a comment, without quotes.
bool NeedsQuotes(std::string_view password) {
    // Stays false for an empty password, which yields no word. For "a b" neither "a" nor "b"
    // equals the whole, so quotes are needed.
    bool whole = false;
    Cmd_ForEachWord(password, [&](std::string_view word) { whole = word == password; });
    return !whole;
}

/// Unlike other connectionless text, this travels with its terminator.
void Send(const netAddr_t& target, std::string_view password, std::string_view command) {
    const std::string_view quote = NeedsQuotes(password) ? "\"" : "";
    // The capacity leaves out the marker, which goes into the same packet first.
    const auto text =
        Formatted<NETCHAN_PACKET_MAX - sizeof(OOB_MARKER)>("rcon %s%s%s %s", quote, password, quote, command);

    std::array<uint8_t, NETCHAN_PACKET_MAX> buffer;
    ByteWriter packet(buffer);
    packet.i32(OOB_MARKER);
    packet.text(text);
    packet.u8(0);
    NET_SendFrom(NETSIDE_CLIENT, packet.written(), target);
}

}  // namespace

void CL_Rcon_f() {
    const std::string_view password = clVars.rconPassword->string;
    if (password.empty()) return Com_Print("You must set 'rconpassword' before\nissuing an rcon command.\n");
    const std::optional<netAddr_t> target = Target();
    if (!target) return;
    // Set before sending, so that the answer already finds its address here.
    lastTarget = *target;
    // A line that follows a ';' begins with a blank.
    Send(*target, password, TextFrom(Com_SkipOverSet(Cmd_RawText(), " \t"), COMMAND_PREFIX.size()));
}

void CL_CompleteRcon(std::string_view args, int argNumber) {
    const std::string_view command = Com_SkipWords(args, 1, " ");
    // The size comparison makes sure that a word really was skipped; otherwise "rcon" itself would
    // be completed as the command.
    if (argNumber >= 2 && command.size() < args.size()) EditLine_CompleteCommand(command, true, true);
}

bool CL_IsRconAddress(const netAddr_t& address) { return NET_CompareAdrAndPort(address, lastTarget); }
