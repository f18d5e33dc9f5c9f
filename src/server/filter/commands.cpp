/*
 * Adds rules to the filter file from the console. `SV_Filter_f` writes a rule out of a player's
 * own info string and then drops that player, while `SV_FilterCmd_f` takes a rule as typed and
 * needs no running server. Both end in `AddRules`, which parses the text and hands the result on
 * to be stored. Building a rule as text means that a ban passes through the same parser and the
 * same checks as a typed rule.
 */
#include "server/filter/commands.h"

#include <optional>
#include <string>

#include "base/text.h"
#include "core/clock.h"
#include "core/command_args.h"
#include "core/print.h"
#include "server/clients/drop.h"
#include "server/console/arguments.h"
#include "server/filter/check.h"
#include "server/filter/date.h"
#include "server/filter/file.h"
#include "server/filter/syntax.h"
#include "server/passwords.h"
#include "server/variables.h"

namespace {

/// The pieces of a ban's rule. Each but the reason begins with a blank.
struct Ban {
    std::string keys;
    FixedString<32> date;
    std::string reason;

    std::string ruleText() const {
        // A ban by name with the reason "spam" and no date gives ` name "Bob" drop "spam"`.
        // Conditions must come before the drop that they govern.
        return keys + date.c_str() + " drop" + (reason.empty() ? "" : " \"" + reason + "\"");
    }
};

// The file's name is where `AddRules` sends new rules, so both commands stop here when it is
// empty.
bool RequireFilterFile() {
    if (!svVars.filter->string.empty()) return true;
    Com_Print("Filter system is not enabled.\n");
    SV_ReloadFilterFile("");
    return false;
}

/// The player chose the value, and must not be able to make it mean anything but itself.
void AddKey(Ban& ban, std::string_view key, std::string_view value) {
    // A refused value is left out without a message. If no other key is accepted, the ban falls
    // back to the address.
    if (!Filter_NamesCvar(value) && !Contains(value, '"')) ban.keys += Com_FormatTemp(" %s \"%s\"", key, value);
}

bool SetDate(Ban& ban, std::string_view argument) {
    std::optional<FilterDate> end;
    // A leading plus marks a duration, which is turned into an end date counted from now. One that
    // cannot be read ends the command before a rule is made. Without the plus, the text goes into
    // the rule as it stands.
    if (argument.starts_with('+')) {
        end = Filter_DateAfter(Com_LocalCalendar(), argument.substr(1));
        if (!end) return false;
    }
    ban.date = Com_FormatTemp(" date \"%s\"", end ? end->view() : argument);
    return true;
}

std::optional<Ban> ReadBanArguments(std::string_view userinfo) {
    Ban ban;
    // Argument 1 is the player. In `filter 3 name date +2d reason spam`, "name" is looked up in
    // the info string, while "date" and "reason" each take the word after them. If either is
    // repeated, the last one counts.
    for (int i = 2; i < Cmd_ArgCount(); ++i) {
        const std::string_view word = Cmd_Arg(i);
        const bool isReason = EqualsNoCase(word, "reason");
        if (!isReason && !EqualsNoCase(word, "date")) {
            // A key that the player does not have is passed over.
            if (const std::string_view value = Info_ValueForKey(userinfo, word); !value.empty())
                AddKey(ban, word, value);
        } else if (++i == Cmd_ArgCount()) {
            Com_PrintText(isReason ? "^3missing reason value\n" : "^3missing date value\n");
            return std::nullopt;
        } else if (isReason) {
            ban.reason = Cmd_Arg(i);
        } else if (!SetDate(ban, Cmd_Arg(i))) {
            return std::nullopt;
        }
    }
    // Without this a ban would have no condition, and `AddRules` would refuse it as a bare drop.
    if (ban.keys.empty()) ban.keys = Com_FormatTemp(" ip \"%s\"", Info_ValueForKey(userinfo, "ip"));
    return ban;
}

/// False when the text is no rule.
bool AddRules(std::string_view text) {
    FilterList rules = Filter_ParseCommand(text);
    if (!rules) return false;
    // Looks at the top level alone, since a drop below a condition is what a rule is for. One bare
    // drop rejects the whole text, and nothing is stored.
    for (const FilterNode* rule = rules.get(); rule; rule = rule->next) {
        if (!rule->isDrop()) continue;
        // It would refuse everybody.
        Com_Print("^3Standalone \"drop\" nodes is not allowed!\n");
        return false;
    }
    SV_UpdateFilterFile(svVars.filter->string, std::move(rules));
    return true;
}

}  // namespace

void SV_Filter_f() {
    if (!RequireFilterFile()) return;
    if (Cmd_ArgCount() < 2) {
        return Com_Print(
            "Usage: %s <id> [key1] [key2] ... [keyN] [date +<duration[h|d|w|m]>|<date> ] [reason <text>]\n"
            "Default key is \"ip\"\n"
            "Default duration unit is minutes, h(ours), d(ays), w(eeks), m(onths) suffixes can also be specified.\n",
            Cmd_Arg(0));
    }
    if (!SV_RequireRunningServer()) return;
    svClient_t* client = SV_PlayerByArg();
    if (!client) return Com_Print("Unknown client '%s'\n", Cmd_Arg(1));

    const std::optional<Ban> ban = ReadBanArguments(client->userinfo);
    if (!ban) return;
    const std::string rule = ban->ruleText();
    // The operator may have chosen a key whose value is a password, so the rule is not logged as
    // it is.
    Com_DevPrint("bancmd: `%s`\n", SV_HidePasswords(rule));
    // The player goes only once the rule has been accepted, and is given the reason that the rule
    // gives later. `ban` holds its own copies, so dropping the client cannot disturb the text.
    if (AddRules(rule)) SV_DisconnectSlot(*client, ban->reason.empty() ? FILTER_DEFAULT_REASON : ban->reason);
}

void SV_FilterCmd_f() {
    if (!RequireFilterFile()) return;
    if (Cmd_ArgCount() < 2) return Com_Print("Usage: %s <filter format string>\n", Cmd_Arg(0));
    // The words have lost their quotes, which mean something in a rule.
    comParseState line = Com_ParseBegin("command", Cmd_RawText());
    // Steps over the command's own name, so that `line.rest` is the rule with its quotes intact.
    Com_ScanToken(line);
    AddRules(line.rest);
}
