// The last 32 console lines, kept across runs. Browsing leaves a line's width alone.
#pragma once

#include "core/edit_line.h"

/// Adds a line that is neither empty nor a repeat. A line that mentions a secret is kept for this run alone.
void CmdHistory_Add(const editLine_t& line);

/// Writes the file when lines were added since it was last written: once a frame, so that a paste of many lines costs
/// one write, and before the program ends or leaves the game directory.
void CmdHistory_SaveIfChanged();

/// Each shows the neighbouring entry in `line` and returns whether there was one to step to.
bool CmdHistory_Prev(editLine_t& line);
bool CmdHistory_Next(editLine_t& line);

/// Makes the next use read the file again. Lines not yet saved are forgotten.
void CmdHistory_Reset();
