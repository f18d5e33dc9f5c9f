// The process's command line: "+" lines that set variables during start-up or run as commands after it.
#pragma once

#include <string_view>

#include "base/function.h"
#include "platform/host.h"

/// Splits the text into lines and takes out those that are needed before the engine starts. The text keeps at most
/// 1,023 characters and 32 lines; a line that crosses either limit is left out, and so are those after it.
ConsoleOptions Com_PreScanCommandLine(std::string_view text);

/// Says how many lines the limits left out, if any.
void Com_ReportLeftOutCommands();

/// True once for each "safe" or "cvar_restart" line.
bool Com_CheckSafeMode();

/// Applies the "set" lines: all of them, or those of one variable. A line that would set a secret to other than it
/// wrote is refused (`Cvar_RefusesUnwrittenSecret`) and dropped. The first of these calls, or of the two below, also
/// takes the second remote-console password, on the same terms.
void Com_ApplyStartupSets(std::string_view onlyName = "");

/// Applies the "set" lines of the variables that `applies` accepts by name.
void Com_ApplyStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies);

/// Queues, as commands, the "set" lines of the variables that `applies` accepts by name.
void Com_QueueStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies);

/// Queues every other line as a command; false when there is none.
bool Com_QueueStartupCommands();
