// Editing and drawing one line of text, for the console and the chat prompt.
#pragma once

#include "core/edit_line.h"

/// One flag for all lines.
bool Key_GetOverstrikeMode();
void Key_SetOverstrikeMode(bool overstrike);

void EditLine_KeyEvent(editLine_t& field, int key);
void EditLine_CharEvent(editLine_t& field, int character);

/// Types the clipboard's first line.
void EditLine_Paste(editLine_t& field);

/// In the console's characters, at window pixels. With `noColorEscape` the escapes are shown.
void EditLine_DrawSmall(editLine_t& field, int x, int y, bool showCursor, bool noColorEscape);

/// In big characters, on the virtual screen.
void EditLine_DrawBig(editLine_t& field, int x, int y, bool showCursor, bool noColorEscape);
