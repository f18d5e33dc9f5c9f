// Standard input and output in the console window's place, and the signals that ask the process to end.
#pragma once

/// Starts taking commands from standard input, through an edit line when both ends are a terminal, and SIGINT, SIGTERM
/// and SIGHUP as requests to quit, unless the process was started to ignore them.
void Sys_AttachTerminal();

/// Waits at most `msec` for input or a request to quit; true when there is one.
bool Sys_WaitForTerminal(int msec);

/// True once for each request to quit.
bool Sys_TakeQuitRequest();

/// Gives the terminal back as it was found. Exiting does so too.
void Sys_ReleaseTerminal();
