// The console window's output area.
#pragma once

#include <windows.h>

/// Takes over a read-only edit control. What is typed into it goes to `input`.
void ConsoleOutput_Attach(HWND area, HWND input);
void ConsoleOutput_Detach();

/// A window that nobody sees is brought up to date less often.
void ConsoleOutput_SetWatched(bool watched);

/// Negative counts scroll up.
void ConsoleOutput_Scroll(int count, bool byPage);
void ConsoleOutput_ScrollToEnd();

void ConsoleOutput_Clear();
void ConsoleOutput_CopyAll();
