// The last 32 console lines, kept across runs. Browsing leaves a line's width alone.
#pragma once

#include "core/edit_line.h"

/// Adds and saves a line that is neither empty nor a repeat. A line that mentions a secret is kept for this run alone.
void CmdHistory_Add(const editLine_t& line);

/// Each shows the neighbouring entry in `line` and returns whether there was one to step to.
bool CmdHistory_Prev(editLine_t& line);
bool CmdHistory_Next(editLine_t& line);

/// Makes the next use read the file again.
void CmdHistory_Reset();
