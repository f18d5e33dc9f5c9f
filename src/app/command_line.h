// The process's command line: "+" lines that set variables during start-up or run as commands after it.
#pragma once

#include <string_view>

#include "base/function.h"
#include "platform/host.h"

/// Splits the text into lines and takes out those that are needed before the engine starts.
ConsoleOptions Com_PreScanCommandLine(std::string_view text);

/// True once for each "safe" or "cvar_restart" line.
bool Com_CheckSafeMode();

/// Applies the "set" lines: all of them, or those of one variable.
void Com_ApplyStartupSets(std::string_view onlyName = "");

/// Applies the "set" lines of the variables that `applies` accepts by name.
void Com_ApplyStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies);

/// Queues, as commands, the "set" lines of the variables that `applies` accepts by name.
void Com_QueueStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies);

/// Queues every other line as a command; false when there is none.
bool Com_QueueStartupCommands();
