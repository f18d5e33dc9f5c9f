// The console log. It opens at the first print with `logfile` on and the filesystem ready, which a `logfile` set on
// the command line makes early enough to hold the reading of the configuration.
#pragma once

#include <string_view>

/// Starts with no log open.
void Com_InitLog();

void Com_WriteToLog(std::string_view text);

/// Closes the log for good: a later print would otherwise open it again and empty it.
void Com_CloseLog();
