#include "server/queries/remote_console.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/out_of_band.h"
#include "server/passwords.h"
#include "server/variables.h"

namespace {

constexpr std::string_view COMMAND_WORD = "rcon";

/// Wrong passwords from all addresses together.
constexpr int32_t BAD_RCON_BURST = 10;
constexpr int32_t BAD_RCON_PERIOD_MSEC = 1000;
LeakyBucket badRconBucket;

/// A command that raises an error leaves the redirect open until the recovery, so these outlive the call.
std::array<char, 1008> redirectBuffer;
netAddr_t redirectTarget;

void SV_SendRedirectText(std::string_view text) {
    if (!text.empty()) NET_SendOOBText(NETSIDE_SERVER, redirectTarget, "print\n%s", text);
}

void RedirectPrintsTo(const netAddr_t& target) {
    redirectTarget = target;
    Com_OpenPrintRedirect(redirectBuffer, SV_SendRedirectText);
}

bool HasPassword() { return !svVars.rconPassword->string.empty() || !com_cmdLineRconPassword.empty(); }

bool IsPassword(std::string_view text) {
    return !text.empty() && (text == svVars.rconPassword->string || com_cmdLineRconPassword == text);
}

/// What follows the password, as it was written: joining the words again would lose their quotes.
std::string_view CommandOf(std::string_view request) {
    while (!request.empty() && static_cast<uint8_t>(request.front()) <= ' ') request.remove_prefix(1);
    request = Com_SkipOverSet(TextFrom(request, COMMAND_WORD.size()), " ");
    const bool quoted = request.starts_with('"');
    if (quoted) request.remove_prefix(1);
    TakeUntil(request, quoted ? '"' : ' ');
    return Com_SkipOverSet(request, " ");
}

void Execute(const netAddr_t& from) {
    Com_Print("Rcon from %s: %s\n", NET_AddressToText(from), SV_HidePasswords(Cmd_JoinArgs(2)));
    const FixedString<MAX_STRING_CHARS> command(CommandOf(Cmd_RawText()));
    RedirectPrintsTo(from);
    Cmd_ExecuteLine(command);
    Com_ClosePrintRedirect();
}

void Refuse(const netAddr_t& from) {
    if (SV_RateLimitBucket(badRconBucket, BAD_RCON_BURST, BAD_RCON_PERIOD_MSEC)) {
        Com_DevPrint("SVC_RemoteCommand: rate limit exceeded, dropping request\n");
        return;
    }
    Com_Print("Bad rcon from %s: %s\n", NET_AddressToText(from), SV_HidePasswords(Cmd_JoinArgs(2)));
    RedirectPrintsTo(from);
    Com_PrintText(HasPassword() ? "Bad rconpassword.\n" : "No rconpassword set on the server.\n");
    Com_ClosePrintRedirect();
}

}  // namespace

void SV_InitRemoteConsole() { badRconBucket = {}; }

void SVC_RemoteCommand(const netAddr_t& from) {
    if (SV_RateLimitAddress(from, ADDRESS_BURST, ADDRESS_PERIOD_MSEC)) {
        if (Com_IsDeveloper()) {
            Com_Print("SVC_RemoteCommand: rate limit from %s exceeded, dropping request\n", NET_AddressToText(from));
        }
    } else if (IsPassword(Cmd_Arg(1))) {
        Execute(from);
    } else {
        Refuse(from);
    }
}
