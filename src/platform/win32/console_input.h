// The console window's input field, with history and completion.
#pragma once

#include <windows.h>

/// Takes over a single-line edit control.
void ConsoleInput_Attach(HWND field);

/// True while a finished line waits in the field for room: the keys typed after it must stay in the message queue.
bool ConsoleInput_HoldsKeys();
