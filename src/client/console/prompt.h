// The console's input line.
#pragma once

#include "core/edit_line.h"

inline editLine_t consoleField;

/// Runs, completes, browses, scrolls or edits, as the key asks.
void Console_Key(int key);

/// Makes the line as wide as the clock displays allow.
void Con_UpdateInputWidth();

/// The bits of `con_timedisplay`, or none when the line would be too narrow beside those displays.
int Con_ShownTimeDisplays();
