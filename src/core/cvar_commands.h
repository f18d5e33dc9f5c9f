// The console commands that show and change variables.
#pragma once

void Cvar_RegisterCommands();

/// Prints or sets the variable that the current line begins with. False when it names none.
bool Cvar_ConsoleCommand();

/// "varfunc": arithmetic on a variable.
void Cvar_Func_f();
