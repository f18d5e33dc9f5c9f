// Standard input and the two signals that stand in for the console window.
#pragma once

/// Starts taking commands from standard input, and SIGINT and SIGTERM as requests to quit.
void Sys_AttachTerminal();

/// Waits at most `msec` for input or a request to quit; true when there is one.
bool Sys_WaitForTerminal(int msec);

/// True once for each request to quit.
bool Sys_TakeQuitRequest();
