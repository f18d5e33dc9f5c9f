// Playing a demo: its messages go through the parser in place of a server's.
#pragma once

#include <string_view>

/// "demo".
void CL_PlayDemo_f();
void CL_CompleteDemoName(std::string_view args, int argNumber);

/// Parses the next message. At the end of the demo it disconnects.
void CL_ReadDemoMessage();

/// Disconnects, and runs `nextdemo`.
void CL_DemoCompleted();
