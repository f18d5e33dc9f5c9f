// What the operator's commands have in common. Each prints why when it fails.
#pragma once

struct svClient_t;

/// Whether a server runs.
bool SV_RequireRunningServer();

/// The slot in use whose number is the command's first argument, or null.
svClient_t* SV_SlotByNumber();

/// The same by number or by name, with or without its colours.
svClient_t* SV_PlayerByArg();
