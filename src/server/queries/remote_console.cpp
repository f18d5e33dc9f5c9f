#include "server/queries/remote_console.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/message/message.h"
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

using Passwords = std::array<std::string, 2>;

/// Both passwords as a request would carry them (`SV_IsCarriable`), to find them in what a refused request asked. This
/// form may hide a password in the log, never let one in. One that is not set is empty.
Passwords CarriedPasswords() {
    Passwords passwords{std::string(svVars.rconPassword->string), std::string(com_cmdLineRconPassword.view())};
    for (std::string& password : passwords) {
        std::ranges::transform(password, password.begin(),
                               [](char c) { return static_cast<char>(MSG_TransmittedChar(static_cast<uint8_t>(c))); });
    }
    return passwords;
}

bool IsPassword(std::string_view given) {
    return SV_IsPassword(given, svVars.rconPassword->string) || SV_IsPassword(given, com_cmdLineRconPassword.view());
}

/// A carried text holds no byte from 128 on, so these are the blanks that part words.
bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

/// Hands `visit` each run of characters in `text` that `isPart` holds for.
void ForEachRun(std::string_view text, FunctionRef<bool(char)> isPart, FunctionRef<void(std::string_view)> visit) {
    for (auto start = text.begin(); (start = std::ranges::find_if(start, text.end(), isPart)) != text.end();) {
        const auto end = std::find_if_not(start, text.end(), isPart);
        visit(std::string_view(start, end));
        start = end;
    }
}

/// The words that the password took from a refused request. One that has blanks, given without quotes, fills as many
/// as the password with the most has: the rest of it follows the password word.
int PasswordWordCount(const Passwords& passwords) {
    if (Cmd_RawTextFrom(1).starts_with('"')) return 1;
    int most = 1;
    for (const std::string& password : passwords) {
        int count = 0;
        ForEachRun(password, std::not_fn(IsBlank), [&](std::string_view) { ++count; });
        most = std::max(most, count);
    }
    return most;
}

/// Hands `visit` each piece of each password: the parts between blanks and comment marks. A request that gives the
/// password without quotes loses what follows such a mark, and one that quotes it may have parted it anywhere.
void ForEachPasswordPiece(const Passwords& passwords, FunctionRef<void(std::string_view piece)> visit) {
    for (std::string parted : passwords) {
        for (const std::string_view mark : {"//", "/*", "*/"}) {
            for (std::size_t at = parted.find(mark); at != std::string::npos; at = parted.find(mark, at)) {
                parted.replace(at, mark.size(), mark.size(), ' ');
            }
        }
        ForEachRun(parted, std::not_fn(IsBlank), visit);
    }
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

/// The packet reader keeps this many characters of a request's line, so a line this long may end in the middle of a
/// word, and of a password that it held.
bool MayHaveBeenCut(std::string_view line) { return line.size() >= MAX_STRING_CHARS - 1; }

/// The length of the longest end of `text` that begins `password`, ignoring case.
std::size_t PasswordStartAtEnd(std::string_view text, std::string_view password) {
    for (std::size_t length = std::min(text.size(), password.size()); length > 0; --length) {
        if (EqualsNoCase(text.substr(text.size() - length), password.substr(0, length))) return length;
    }
    return 0;
}

/// Where the first thing in `command` that gives a password away begins: the whole of one, wherever it stands; a
/// piece of one that stands as a word; and at the end of a line that was cut, the start of either.
std::size_t FirstMention(const Passwords& passwords, std::string_view command) {
    const bool cut = MayHaveBeenCut(Cmd_RawText());
    std::size_t mention = command.size();
    const auto lookFor = [&](std::string_view password, std::optional<std::size_t> found) {
        mention = std::min(mention, found.value_or(mention));
        if (cut) mention = std::min(mention, command.size() - PasswordStartAtEnd(command, password));
    };
    for (const std::string& password : passwords) {
        if (!password.empty()) lookFor(password, Zx_strstrNoCase(command, password));
    }
    ForEachPasswordPiece(passwords, [&](std::string_view piece) { lookFor(piece, FindWord(command, piece)); });
    return mention;
}

bool IsPartOfPassword(const Passwords& passwords, std::string_view word) {
    return std::ranges::any_of(passwords, [&](std::string_view password) {
        return !password.empty() && Zx_strstrNoCase(password, word).has_value();
    });
}

/// What a refused request asked for, to log: without the words that the password took or that are parts of it, since
/// a request may quote the password in several parts, and cut before the first word that gives a password away.
FixedString<MAX_STRING_CHARS> RefusedCommand() {
    const Passwords passwords = CarriedPasswords();
    int first = 1 + PasswordWordCount(passwords);
    while (first < Cmd_ArgCount() && IsPartOfPassword(passwords, Cmd_Arg(first))) ++first;
    const std::string_view command = Cmd_JoinArgs(first);

    const std::size_t mention = FirstMention(passwords, command);
    if (mention == command.size()) return SV_HidePasswords(command);
    FixedString<MAX_STRING_CHARS> kept(command.substr(0, command.rfind(' ', mention) + 1));
    return SV_HidePasswords(kept += "...");
}

/// What follows a cut would be lost, or would change what the rest means.
void RefuseCut(const netAddr_t& from) {
    Com_Print("Rcon from %s not run: its request is longer than %i characters\n", NET_AddressToText(from),
              MAX_STRING_CHARS - 1);
    RedirectPrintsTo(from);
    Com_Print("Command not run: the request is longer than %i characters.\n", MAX_STRING_CHARS - 1);
    Com_ClosePrintRedirect();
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

void SVC_RemoteCommand(const netAddr_t& from, bool cut) {
    if (SV_RateLimitAddress(from, ADDRESS_BURST, ADDRESS_PERIOD_MSEC)) {
        if (Com_IsDeveloper()) {
            Com_Print("SVC_RemoteCommand: rate limit from %s exceeded, dropping request\n", NET_AddressToText(from));
        }
        return;
    }
    SV_CheckPasswordsCarriable();
    if (!IsPassword(Cmd_Arg(1))) {
        Refuse(from);
    } else if (cut) {
        RefuseCut(from);
    } else {
        Execute(from);
    }
}
