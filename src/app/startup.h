// Bringing the engine up.
#pragma once

/// Starts every subsystem, in the one order that works, and queues the command line's commands.
void Com_InitEngine();
