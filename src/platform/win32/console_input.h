// The console window's input field, with history and completion.
#pragma once

#include <windows.h>

/// Takes over a single-line edit control.
void ConsoleInput_Attach(HWND field);
