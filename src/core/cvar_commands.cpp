/*
 * Handles the console commands that show, set, toggle, reset, list and remove variables, and the
 * lines that begin with a variable's name. `Cvar_RegisterCommands` hands over the table of
 * commands, and each handler then reads its words from the current line with `Cmd_Arg`. "set" and
 * its variants share one handler, which tells them apart by the letter after "set". That handler
 * and `Cvar_ConsoleCommand` both ask `Cvar_RefusesUnwrittenSecret` before they print or set
 * anything.
 */
#include "core/cvar_commands.h"

#include "base/text.h"
#include "base/wildcard.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/print.h"

namespace {

struct FlagLetter {
    cvarFlags flag;
    char letter;
};

constexpr FlagLetter LIST_COLUMNS[]{
    {CVAR_SERVERINFO, 'S'}, {CVAR_SYSTEMINFO, 's'},    {CVAR_USERINFO, 'U'},
    {CVAR_ROM, 'R'},        {CVAR_WRITE_PROTECT, 'I'}, {CVAR_ARCHIVE, 'A'},
    {CVAR_LATCHED, 'L'},    {CVAR_CHEAT_PROTECT, 'C'}, {CVAR_USER_CREATED, '?'},
};

struct SetSuffix {
    cvarFlags flag;
    char letter;
    // Null for a flag that puts the variable into no info string, which `RefusesToShare` then
    // passes over.
    const char* sharedIn;  // The info string that the flag puts the variable into, which others read.
};

/// What the letter after "set" adds.
constexpr SetSuffix SET_SUFFIXES[]{
    {CVAR_SERVERINFO, 's', "server info"}, {CVAR_USERINFO, 'u', "user info"}, {CVAR_ARCHIVE, 'a', nullptr}};

using ValueText = FixedString<MAX_PRINT_CHARS>;

/// The flag columns and the name, with which the listings begin a variable's line.
FixedString<MAX_STRING_CHARS> ListedName(const cvar_t& variable) {
    FixedString<MAX_STRING_CHARS> lead;
    // A flag that is not set still takes up its column as a blank, so the names line up.
    for (const auto& [flag, letter] : LIST_COLUMNS) lead += variable.flags & flag ? letter : ' ';
    return (lead += ' ') += variable.name;
}

void PrintVariable(const cvar_t& variable) {
    // The "^7" goes back to white, so that a color code within the value does not run on into the
    // text after it.
    ValueText values = Formatted<MAX_PRINT_CHARS>(" is:\"%s^7\"", variable.string);
    if (!(variable.flags & CVAR_ROM)) values += Formatted<MAX_PRINT_CHARS>(" default:\"%s^7\"", variable.resetString);
    Cvar_PrintValueLine(variable, Formatted<MAX_STRING_CHARS>("\"%s\"", variable.name), values);
    if (variable.latchedString) {
        Cvar_PrintValueLine(variable, "latched:", Formatted<MAX_PRINT_CHARS>(" \"%s\"", variable.latchedString));
    }
    if (variable.description) Com_Print("%s\n", variable.description);
}

void Cvar_Print_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("usage: print <variable>\n");
    const cvar_t* variable = Cvar_Find(Cmd_Arg(1));
    variable ? PrintVariable(*variable) : Com_Print("Cvar %s does not exist.\n", Cmd_Arg(1));
}

void Cvar_Toggle_f() {
    const int count = Cmd_ArgCount();
    const std::string_view name = Cmd_Arg(1);
    if (count < 2) return Com_Print("usage: toggle <variable> [value1, value2, ...]\n");
    // Refused before it looks: the value that it chose would tell what the variable holds.
    if (const cvar_t* variable = Cvar_Find(name); variable && Cvar_IsProtectedFromSource(*variable)) {
        // The first value given, or "1", is passed on whatever the variable holds, so the outcome
        // tells nothing about it.
        return Cvar_UserSet(name, count > 2 ? Cmd_Arg(2) : "1");
    }
    if (count == 2) return Cvar_UserSet(name, Cvar_FloatByName(name) == 0 ? "1" : "0");
    if (count == 3) return Com_Print("toggle: nothing to toggle to\n");

    // Moves from the value that matches the current text to the one after it. The last value is
    // not compared, since it leads back to the first, as does a text that is not listed: "toggle x
    // 1 2 3" turns 3 into 1 and 5 into 1. The first match wins, so after a repeated value, as in
    // "1 2 1 3", the 3 is never reached.
    for (int i = 2; i + 1 < count; ++i) {
        if (Cmd_Arg(i) == Cvar_StringByName(name)) return Cvar_UserSet(name, Cmd_Arg(i + 1));
    }
    Cvar_UserSet(name, Cmd_Arg(2));
}

/// Every "getstatus" answers with the server info, and a player's user info goes to every server that they join.
bool RefusesToShare(std::string_view name) {
    for (const auto& [flag, letter, sharedIn] : SET_SUFFIXES) {
        // The fourth character of the command is the suffix, as the "u" of "setu". "seta" is
        // passed over here because the configuration file is no info string.
        if (!sharedIn || CharAt(Cmd_Arg(0), 3) != letter || !Cvar_IsSecret(name)) continue;
        // The join password is the one secret that may go into the user info.
        if (flag == CVAR_USERINFO && EqualsNoCase(name, JOIN_PASSWORD)) continue;
        Com_Print("%s is secret, so it cannot be part of the %s.\n", name, sharedIn);
        return true;
    }
    return false;
}

void Cvar_Set_f() {
    if (Cmd_ArgCount() < 2) return Com_Print("usage: %s <variable> <value>\n", Cmd_Arg(0));
    // Asked before the words are counted: a value made only of characters that part words would
    // leave two words, and the line would be taken for a request to print.
    if (Cvar_RefusesUnwrittenSecret(Cmd_Arg(1), 2)) return;
    // The handler of "print" reads the same line, so it finds the name in the same place and the
    // count that it expects.
    if (Cmd_ArgCount() == 2) return Cvar_Print_f();
    if (RefusesToShare(Cmd_Arg(1))) return;

    cvar_t* const variable = Cvar_SetCore(Cmd_Arg(1), Cmd_JoinArgs(2), false);
    // The flags below are added directly, so a variable that is protected from the line's source
    // must be turned away here.
    if (!variable || Cvar_IsProtectedFromSource(*variable)) return;
    for (const auto& [flag, letter, sharedIn] : SET_SUFFIXES) {
        // Plain "set" matches no letter and adds no flag. A flag that is already there is skipped,
        // which leaves the modified mask alone.
        if (CharAt(Cmd_Arg(0), 3) != letter || (variable->flags & flag)) continue;
        variable->flags |= flag;
        // Gaining the flag changes what the flag selects, even when the value stayed the same.
        cvarModifiedMask |= flag;
    }
}

void Cvar_Reset_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("usage: reset <variable>\n");
    Cvar_UserReset(Cmd_Arg(1));
}

void Cvar_Unset_f() {
    if (Cmd_ArgCount() != 2) return Com_Print("Usage: %s <varname>\n", Cmd_Arg(0));
    cvar_t* const variable = Cvar_Find(Cmd_Arg(1));
    if (!variable) return;
    if (variable->flags & CVAR_USER_CREATED) return Cvar_Unset(variable);
    Com_Print("Error: %s: Variable %s is not user created.\n", Cmd_Arg(0), variable->name);
}

void Cvar_List_f() {
    Cvar_Sort();
    for (const cvar_t* variable : Cvar_All()) {
        if (!Com_FilterMatch(Cmd_Arg(1), variable->name)) continue;
        Cvar_PrintValueLine(*variable, ListedName(*variable), Formatted<MAX_PRINT_CHARS>(" \"%s\"", variable->string));
    }
    // Counts all variables, not just those that passed the filter.
    Com_Print("\n%i total cvars\n", Cvar_All().size());
    Com_Print("%i cvar indexes\n", Cvar_IndexCount());
}

void Cvar_ListModified_f() {
    Cvar_Sort();
    int count = 0;
    for (const cvar_t* variable : Cvar_All()) {
        // A latched value stands for the variable here, so one that waits to take effect already
        // counts as modified.
        const std::string_view value = variable->latchedString ? variable->latchedString : variable->string;
        if (value == variable->resetString) continue;
        // Counted before the filter, so the total covers modified variables that are not listed.
        ++count;
        if (!Com_FilterMatch(Cmd_Arg(1), variable->name)) continue;
        Cvar_PrintValueLine(*variable, ListedName(*variable),
                            Formatted<MAX_PRINT_CHARS>(" \"%s\", default \"%s\"", value, variable->resetString));
    }
    Com_Print("\n%i total modified cvars\n", count);
}

void Cvar_Restart_f() { Cvar_ResetAll(false); }

// Letters can share a word: "-fs" gives both "f" and "s".
bool HasOption(char letter) {
    for (int i = 1; i < Cmd_ArgCount(); ++i) {
        if (Cmd_Arg(i).starts_with('-') && Contains(Cmd_Arg(i), letter)) return true;
    }
    return false;
}

void Cvar_Trim_f() {
    // Without "-f", both the client and the server must be running.
    if (!HasOption('f') && !(IsEnabled(comVars.clRunning) && IsEnabled(comVars.svRunning))) {
        Com_Print("^3 You're not running a listen server, so not all subsystems/VMs are loaded.\n");
        Com_Print("^3 This means you'd remove cvars that are probably best kept around.\n");
        Com_Print("^3 If you don't care, you can force the call by running '\\%s -f'.\n", Cmd_Arg(0));
        Com_Print("^3 You've been warned.\n");
        return;
    }
    for (cvar_t* variable : Cvar_All()) {
        if (!(variable->flags & CVAR_USER_CREATED)) continue;
        if (!HasOption('s')) Com_Print("unset cvar^3 %s\n", variable->name);
        Cvar_Unset(variable);
    }
}

// A new letter after "set" needs a row here and one in `SET_SUFFIXES`, since the handler finds its
// flag only there.
constexpr CommandDefinition COMMANDS[]{
    {"print", Cvar_Print_f},
    {"toggle", Cvar_Toggle_f, Cvar_CompleteName},
    {"set", Cvar_Set_f, Cvar_CompleteName},
    {"sets", Cvar_Set_f, Cvar_CompleteName},
    {"setu", Cvar_Set_f, Cvar_CompleteName},
    {"seta", Cvar_Set_f, Cvar_CompleteName},
    {"reset", Cvar_Reset_f, Cvar_CompleteName},
    {"unset", Cvar_Unset_f, Cvar_CompleteName},
    {"varfunc", Cvar_Func_f},
    {"cvarlist", Cvar_List_f},
    {"cvar_modified", Cvar_ListModified_f},
    {"cvar_restart", Cvar_Restart_f},
    {"cvar_trim", Cvar_Trim_f},
};

}  // namespace

void Cvar_RegisterCommands() { Cmd_AddCommands(COMMANDS); }

bool Cvar_RefusesUnwrittenSecret(std::string_view name, int first, std::optional<int> taken) {
    // With `first` 1 and `taken` 1, a line of three words has one left over, as 1 + 1 < 3.
    const bool wordsLeftOver = taken && first + *taken < Cmd_ArgCount();
    if (!Cvar_IsSecret(name) || (Cmd_ArgsAreAsWritten(first) && !wordsLeftOver)) return false;
    Com_Print(
        "%s not set: unless quoted, a value is parted into words at blanks and at characters beyond ASCII, so "
        "this one would not be set as written. Put the whole of it in double quotes: set %s \"...\"\n",
        name, name);
    return true;
}

// True means that the line was dealt with, which includes a refusal, so only an unknown name gives
// false.
bool Cvar_ConsoleCommand() {
    const cvar_t* variable = Cvar_Find(Cmd_Arg(0));
    if (!variable) return false;
    if (Cvar_RefusesUnwrittenSecret(variable->name, 1)) return true;
    Cmd_ArgCount() == 1 ? PrintVariable(*variable) : Cvar_UserSet(variable->name, Cmd_JoinArgs(1));
    return true;
}
