// Starting the core by itself.
#pragma once

/// Starts events, the small zone, commands and variables afresh: all that reading the command line needs.
void Com_InitCore();
