/*
 * Matches passwords from requests, reports those that no request can carry and cuts them out of
 * printed text. The report walks a table that pairs each password with a version and remembers the
 * last version seen, so repeated calls cost little. Matching and reporting share `SV_IsCarriable`,
 * so they agree on what can arrive.
 */
#include "server/passwords.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "base/text.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "network/message/message.h"
#include "server/variables.h"

namespace {

struct CheckedPassword {
    std::string_view name;
    std::string_view (*value)();
    /// A number that changes whenever the value is set: a variable's count of changes, or a digest of the command
    /// line's, which no variable holds.
    int32_t (*version)();
    // Empty until the first check, and an empty optional equals no version, so that check is not
    // skipped.
    std::optional<int32_t> checked;
};

// Functions rather than values, because the table is built before the variables are registered and
// must read them as they are at each call.
std::array<CheckedPassword, 3> checkedPasswords{{
    {"rconPassword", [] { return svVars.rconPassword->string; }, [] { return svVars.rconPassword->modificationCount; }},
    {"rconPassword2", [] { return com_cmdLineRconPassword.view(); },
     [] { return static_cast<int32_t>(std::hash<std::string_view>{}(com_cmdLineRconPassword.view())); }},
    {"sv_privatePassword", [] { return svVars.privatePassword->string; },
     [] { return svVars.privatePassword->modificationCount; }},
}};

}  // namespace

bool SV_IsCarriable(std::string_view text) {
    // "50%off" would arrive as "50.off" and fails. An empty text passes, so a password that is not
    // set is not reported.
    return std::ranges::all_of(
        text, [](char c) { return static_cast<char>(MSG_TransmittedChar(static_cast<uint8_t>(c))) == c; });
}

bool SV_IsPassword(std::string_view given, std::string_view password) {
    return !password.empty() && SV_IsCarriable(password) && given == password;
}

void SV_CheckPasswordsCarriable() {
    for (CheckedPassword& password : checkedPasswords) {
        const int32_t version = password.version();
        if (password.checked == version) continue;
        // Noted for good values too, so each is examined once.
        password.checked = version;
        if (!SV_IsCarriable(password.value())) {
            Com_Print("%s holds characters that a request cannot carry, so no remote request can match it\n",
                      password.name);
        }
    }
}

void SV_InitPasswordChecks() {
    for (CheckedPassword& password : checkedPasswords) password.checked.reset();
}

FixedString<MAX_STRING_CHARS> SV_HidePasswords(std::string_view text) {
    const std::optional<std::size_t> found = Zx_strstrNoCase(text, PASSWORD_NAME_MARK);
    // The name stays visible and " ..." stands for what follows; a text that ends with the name
    // gets no dots.
    const std::size_t shownLength = found ? *found + PASSWORD_NAME_MARK.size() : text.size();
    FixedString<MAX_STRING_CHARS> shown(text.substr(0, shownLength));
    if (shownLength < text.size()) shown += " ...";
    return shown;
}
