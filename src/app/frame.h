// One pass of the main loop.
#pragma once

/// Makes now the start of the frame before the first.
void Com_StartFrameClock();

/// Waits until the frame is due unless `skipWait`, then runs events, commands, the server and the client.
void Com_RunFrame(bool skipWait);
