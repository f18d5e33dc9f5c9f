// The console log. It opens at the first print with `logfile` on and the filesystem ready.
#pragma once

#include <string_view>

/// Starts with no log open.
void Com_InitLog();

void Com_WriteToLog(std::string_view text);

/// Closes the log for good: a later print would otherwise open it again and empty it.
void Com_CloseLog();
