// The console commands that show and change variables.
#pragma once

#include <optional>
#include <string_view>

void Cvar_RegisterCommands();

/// Prints or sets the variable that the current line begins with. False when it names none.
bool Cvar_ConsoleCommand();

/// Whether a set of the variable `name` from the current line's words from `first` on, or the `taken` of them, is
/// refused: a secret (`Cvar_IsSecret`) is set only to what the line wrote, so a refusal follows when the words differ
/// from the text (`Cmd_ArgsAreAsWritten`) or some are left over. It says how to quote, and never shows the value.
/// Each set from a line's words asks this first: "set" and its kin, "<name> <value>", and the command line's.
bool Cvar_RefusesUnwrittenSecret(std::string_view name, int first, std::optional<int> taken = std::nullopt);

/// "varfunc": arithmetic on a variable.
void Cvar_Func_f();
