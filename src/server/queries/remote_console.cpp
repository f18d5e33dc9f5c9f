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

/// The words that the password took from a request that was refused. One that has blanks, given without quotes,
/// fills as many as the longest password has: the rest of it follows the password word.
int PasswordWordCount() {
    if (Cmd_RawTextFrom(1).starts_with('"')) return 1;
    return std::max({Cmd_CountWords(svVars.rconPassword->string), Cmd_CountWords(com_cmdLineRconPassword), 1});
}

/// Hands `visit` each word of each password that is set, as a request would be split into words.
void ForEachPasswordWord(FunctionRef<void(std::string_view word)> visit) {
    for (const std::string_view password : {svVars.rconPassword->string, com_cmdLineRconPassword.view()}) {
        Cmd_ForEachWord(password, [&](std::string_view word) {
            if (!word.empty()) visit(word);
        });
    }
}

bool IsPasswordWord(std::string_view text) {
    bool isWord = false;
    ForEachPasswordWord([&](std::string_view word) { isWord = isWord || word == text; });
    return isWord;
}

/// Where `word` first stands in `text` as a word of its own, ignoring case: not run together with letters or digits,
/// as the "c" of "echo" is.
std::optional<std::size_t> FindWord(std::string_view text, std::string_view word) {
    const auto isWordCharacter = [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; };
    const auto standsAlone = [&](std::size_t at) {
        const bool joinsBefore = at > 0 && isWordCharacter(text[at - 1]) && isWordCharacter(word.front());
        const bool joinsAfter = isWordCharacter(CharAt(text, at + word.size())) && isWordCharacter(word.back());
        return !joinsBefore && !joinsAfter;
    };
    for (std::size_t at = 0; const auto found = Zx_strstrNoCase(TextFrom(text, at), word); ++at) {
        at += *found;
        if (standsAlone(at)) return at;
    }
    return std::nullopt;
}

/// What a refused request asked for, to log: without the words that the password took, and cut before the first word
/// that holds a word of a password, since a request may quote a part of the password and leave the rest behind it.
FixedString<MAX_STRING_CHARS> RefusedCommand() {
    int first = 1 + PasswordWordCount();
    while (first < Cmd_ArgCount() && IsPasswordWord(Cmd_Arg(first))) ++first;
    const std::string_view command = Cmd_JoinArgs(first);

    std::size_t mention = command.size();
    ForEachPasswordWord(
        [&](std::string_view word) { mention = std::min(mention, FindWord(command, word).value_or(mention)); });
    if (mention == command.size()) return SV_HidePasswords(command);
    FixedString<MAX_STRING_CHARS> kept(command.substr(0, command.rfind(' ', mention) + 1));
    return SV_HidePasswords(kept += "...");
}

void Execute(const netAddr_t& from) {
    Com_Print("Rcon from %s: %s\n", NET_AddressToText(from), Com_EscapeControls(SV_HidePasswords(Cmd_JoinArgs(2))));
    // As it was written, since joining the words again would lose their quotes; the tokenizer knows where they begin.
    const FixedString<MAX_STRING_CHARS> command(Cmd_RawTextFrom(2));
    RedirectPrintsTo(from);
    Cmd_ExecuteLine(command);
    Com_ClosePrintRedirect();
}

void Refuse(const netAddr_t& from) {
    if (SV_RateLimitBucket(badRconBucket, BAD_RCON_BURST, BAD_RCON_PERIOD_MSEC)) {
        Com_DevPrint("SVC_RemoteCommand: rate limit exceeded, dropping request\n");
        return;
    }
    Com_Print("Bad rcon from %s: %s\n", NET_AddressToText(from), Com_EscapeControls(RefusedCommand()));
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
